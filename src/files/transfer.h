// What the disk file access form does with files: the full name of the
// selected file, its sample in the preview box, adding a file to the
// Notepad's text, name mode and saving the Notepad's text. The form's wiring
// (files.cpp) calls these.
#pragma once

#include <set>
#include <string>

#include "program/vesta.h"

// A name in File1's directory: the path, a "/" unless the path ends with
// one, and the name.
std::string InFileListDirectory(const forms::TForm7& f, const std::string& name);
// The full name of File1's selected entry, as the file system has it (the
// messages show it through rt::NameFromOutside).
std::string FullName(const forms::TForm7& f);

// The files whose sample had characters replaced and the user was told so:
// a sample is shown again and again as the highlight moves, the message only
// once a file.
using ToldFiles = std::set<std::string>;

// Shows the start of the selected file in the sample box, or why it is not
// shown.
void PreviewSelectedFile(Vesta& v, ToldFiles& told);

// The three ways of adding a file differ in their messages (see AddFileToNotepad).
enum class AddVariant { Button, DoubleClick, Enter };
void AddFileToNotepad(Vesta& v, AddVariant how);

// Hides the sample box and shows the name box with a proposed name.
void EnterNameMode(Vesta& v);
// Back to browse mode without saving (Esc in the name box).
void LeaveNameMode(Vesta& v);
// The name box was edited: a question to replace a file no longer holds.
void NameEdited(Vesta& v);

// Enter on Command1 uses the name box without a timer; Enter in the name box
// shows "SAVED..." for two seconds. A file of that name is replaced only at
// the second Enter, after the label asked.
enum class SaveVariant { Button, NameBox };
void SaveNotepadToFile(Vesta& v, SaveVariant how, int& KeyCode);
