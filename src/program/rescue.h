// Keeping the notes when CAL.DAT cannot be replaced: the program never ends
// with notes it has not written somewhere, and every start-up says where
// such notes are.
#pragma once

#include "program/vesta.h"

// The program is ending without a Quit (hang-up, end request): the table goes
// to CAL.DAT, or to a rescue file when CAL.DAT cannot be replaced. Nothing is
// shown, for nobody may be there to answer.
void SaveBeforeEnding(Vesta& v);

// Quit failed to save for the last time (`error` says why): the table goes to
// a rescue file, the message says where and the program ends. When no place
// takes the file, the message says so and the program keeps running.
void RescueAndEnd(Vesta& v, int error);

// Start-up's reports: once, whether CAL.DAT can be replaced (when it was
// read), and in one message every rescue or unstored-notes file there is.
void TellAboutRescues(Vesta& v, bool notesRead);
