// What the disk file access form does with files: the full name of the
// selected file, its sample in the preview box, adding a file to the
// Notepad's text, name mode and saving the Notepad's text. The form's wiring
// (files.cpp) calls these.
#pragma once

#include <string>

#include "program/vesta.h"

// A name in File1's directory: the path, a "/" unless the path ends with
// one, and the name.
std::string InFileListDirectory(const forms::TForm7& f, const std::string& name);
// The full name of File1's selected entry.
std::string FullName(const forms::TForm7& f);

// Shows the start of the selected file in the sample box, or why it is not
// shown.
void PreviewSelectedFile(Vesta& v);

// The three ways of adding a file differ in their messages (see AddFileToNotepad).
enum class AddVariant { Button, DoubleClick, Enter };
void AddFileToNotepad(Vesta& v, AddVariant how);

// Hides the sample box and shows the name box with a proposed name.
void EnterNameMode(Vesta& v);

// Enter on Command1 uses the name box without a timer; Enter in the name box
// shows "SAVED..." for two seconds.
enum class SaveVariant { Button, NameBox };
void SaveNotepadToFile(Vesta& v, SaveVariant how, int& KeyCode);
