// The file-system lists: drives (mount points), directories (a tree from "/"
// to the path and its subdirectories) and files (matching a pattern).
#pragma once

#include <string>
#include <vector>

#include "term/backend.h"
#include "ui/control.h"

namespace rt {

// Common list behaviour: items, a highlighted index, scrolling, mouse.
class ListControl : public Control {
 public:
  using Control::Control;
  std::vector<std::string> List;
  int ListIndex = -1;  // -1: none
  int ListCount() const { return static_cast<int>(List.size()); }
  int TopIndex = 0;
  bool BorderStyle = true;  // single line around it
  bool CanFocus() const override { return Visible && Enabled; }
  void Paint(Canvas& canvas, bool focused) const override;

 protected:
  bool MoveIndex(const KeyEvent& key);  // Up, Down, PgUp, PgDn, Home, End
  // A typed letter or digit highlights the next item whose name starts with
  // it (in either case), after the highlighted one and round; Click fires
  // when the highlight moved. True when the key was such a character.
  bool JumpToInitial(const KeyEvent& key);
  // The name of an item as a person reads it (a tree entry without its marks).
  virtual std::string_view ItemName(int index) const { return List[static_cast<std::size_t>(index)]; }
  int VisibleRows() const;
  // Moves TopIndex so that ListIndex shows.
  void ShowIndex();
  // The item at a row of the control's area; -1 for none.
  int IndexAt(int row) const;
  // A left press on an item highlights it; true when it hit one. The wheel,
  // the scroll bar and a drag of its thumb scroll.
  bool PressSelects(const MouseEvent& ev, int row, int col);

 private:
  bool thumbDrag_ = false;
};

// One-line drop-down of mount points; "/" first. Setting Drive fires Change.
class DriveList : public ListControl {
 public:
  DriveList();
  std::string Drive() const;
  // Chooses the mount point holding mountPoint (the longest listed prefix).
  void SetDrive(const std::string& mountPoint);
  // Reads the mount table again.
  void Refresh();
  // Open, the list hangs below the first row (Height grows while it is open),
  // so the run time should draw it over its neighbours.
  bool Dropped() const { return dropped_; }
  bool OnTop() const override { return dropped_; }
  void OnBlur() override { Close(false); }
  void Paint(Canvas& canvas, bool focused) const override;
  bool OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  std::unique_ptr<Control> Clone() const override { return std::make_unique<DriveList>(*this); }

 private:
  void Open();
  void Close(bool choose);
  int chosen_ = 0;
  bool dropped_ = false;
  int closedHeight_ = 1;
};

// The path from "/" down, then its subdirectories sorted by name.
class DirList : public ListControl {
 public:
  DirList();
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path);  // fires Change when it differs; falls back to the nearest existing parent
  // The directory an entry stands for.
  std::string EntryPath(int index) const;
  bool OnKey(const KeyEvent& key) override;
  std::string_view ItemName(int index) const override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  std::unique_ptr<Control> Clone() const override { return std::make_unique<DirList>(*this); }

 private:
  std::string path_;
  int treeDepth_ = 0;
  std::vector<std::string> paths_;  // the directory of each entry
};

// Regular, non-hidden files of Path matching Pattern ("*.*" matches every name).
class FileList : public ListControl {
 public:
  FileList();
  std::string Pattern = "*.*";
  const std::string& Path() const { return path_; }
  void SetPath(const std::string& path);
  void Refresh();
  std::string FileName() const;  // the highlighted entry, "" for none
  bool OnKey(const KeyEvent& key) override;
  void OnMouse(const MouseEvent& ev, int row, int col) override;
  std::unique_ptr<Control> Clone() const override { return std::make_unique<FileList>(*this); }

 private:
  std::string path_;
};

}  // namespace rt
