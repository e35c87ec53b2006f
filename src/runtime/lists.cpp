/*
 * List controls that draw nothing and act on no input: their key handlers return false, and their
 * paint and mouse bodies are empty. The directory and file lists do keep the path they are given.
 */
#include "runtime/lists.h"

namespace rt {

void ListControl::Paint(Canvas&, bool) const {}
bool ListControl::MoveIndex(const KeyEvent&) { return false; }

DriveList::DriveList() : ListControl(ControlKind::DriveList) {}
// A negative ListIndex means no entry is chosen, and "/" stands in for it; 0 gives the first
// entry.
std::string DriveList::Drive() const { return ListIndex >= 0 ? List[ListIndex] : "/"; }
void DriveList::SetDrive(const std::string&) {}
void DriveList::Paint(Canvas&, bool) const {}
bool DriveList::OnKey(const KeyEvent&) { return false; }
void DriveList::OnMouse(const MouseEvent&, int, int) {}

DirList::DirList() : ListControl(ControlKind::DirList) {}
// The depth goes back to 0 with the new path, so none is carried over from the old one.
void DirList::SetPath(const std::string& path) { path_ = path; treeDepth_ = 0; }
std::string DirList::EntryPath(int) const { return path_; }
bool DirList::OnKey(const KeyEvent&) { return false; }
void DirList::OnMouse(const MouseEvent&, int, int) {}

FileList::FileList() : ListControl(ControlKind::FileList) {}
void FileList::SetPath(const std::string& path) { path_ = path; }
void FileList::Refresh() {}
std::string FileList::FileName() const { return {}; }
bool FileList::OnKey(const KeyEvent&) { return false; }
void FileList::OnMouse(const MouseEvent&, int, int) {}

}  // namespace rt
