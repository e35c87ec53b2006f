/*
 * Fills, paints and steers three lists of the file system: mount points in a drop-down, a
 * directory tree and the files of one directory. ListControl keeps the items, the highlight and
 * the first shown item, and gives the others scrolling, key movement, type-ahead and mouse
 * selection. The subclasses read List from the system and decide what a choice means; the
 * drop-down paints and scrolls by its own row count, as its height changes. Names stay in List as
 * the system holds them and are converted only to be painted or compared with a typed key.
 */
#include "ui/lists.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "ui/boxes.h"
#include "sys/charset.h"
#include "sys/fsnames.h"
#include "ui/scrollbar.h"

namespace rt {

namespace {

constexpr std::uint8_t kDownArrow = 25;  // the drive list's drop-down button
constexpr int kDropRows = 8;  // items shown at once by an open drive list

// A border needs 3 by 3 cells to leave one inside. Painting and hit testing both ask here, so they
// agree on where the items start.
bool HasBorder(const ListControl& l) { return l.BorderStyle && l.Width >= 3 && l.Height >= 3; }

// The scroll bar of `count` items from `top` in rows [row0, row0 + rows).
ScrollBar BarOf(int count, int top, int row0, int rows) {
  // The last argument is the greatest first item: 20 items in 8 rows give 12, and 0 means that all
  // fit.
  return ScrollBar{row0, rows, top, std::max(count - rows, 0)};
}

// Items from `top` in rows [row0, row0 + rows) and columns [col0, col0 + cols),
// the highlighted one inverted, and a scroll bar at barCol when there are more
// items than rows. Items are names as the file system holds them, shown in
// the PC set.
void PaintItems(Canvas& canvas, const std::vector<std::string>& items, int top, int index,
                int row0, int col0, int rows, int cols, int fg, int bg, bool focused) {
  const int count = static_cast<int>(items.size());
  // PressSelects and DriveList::OnMouse repeat this test to find the bar, so a change here must be
  // made there too.
  const bool bar = count > rows && cols >= 2;
  const int textCols = bar ? cols - 1 : cols;
  for (int i = 0; i < rows && top + i < count; ++i) {
    const bool hi = top + i == index;
    // Without the focus the highlight stays visible, in grey.
    const int f = hi ? (focused ? bg : fg) : fg;
    const int b = hi ? (focused ? fg : LightGrey) : bg;
    const std::string s = NameFromOutside(items[static_cast<std::size_t>(top + i)]);
    canvas.FillRect(row0 + i, col0, 1, textCols, ' ', f, b);
    canvas.Text(row0 + i, col0, std::string_view(s).substr(0, static_cast<std::size_t>(textCols)), f, b);
  }
  if (!bar || rows <= 0) return;
  BarOf(count, top, row0, rows).Paint(canvas, col0 + cols - 1, fg, bg);
}

// The new index for a movement key over count items with a page of rows; -2: not a movement key.
int Moved(const KeyEvent& key, int index, int count, int rows) {
  // For an index in range the result lies in 0 to count - 1. With count 0, Down and End give -1,
  // so the callers handle an empty list themselves.
  if (key.Shift & AltMask) return -2;
  const int page = std::max(rows, 1);
  switch (key.Code) {
    case KeyUp: return std::max(index - 1, 0);
    case rt::KeyDown: return std::min(index + 1, count - 1);
    case KeyPageUp: return std::max(index - page, 0);
    case KeyPageDown: return std::min(index + page, count - 1);
    case KeyHome: return 0;
    case KeyEnd: return count - 1;
    default: return -2;
  }
}

}  // namespace

// ---- common list behaviour ----

int ListControl::VisibleRows() const { return std::max(HasBorder(*this) ? Height - 2 : Height, 0); }

// Scrolls no further than needed. With 8 rows, TopIndex 0 and ListIndex 10, TopIndex becomes 10 -
// 8 + 1 = 3, and items 3 to 10 show.
void ListControl::ShowIndex() {
  const int rows = VisibleRows();
  if (ListIndex >= 0) {
    if (ListIndex < TopIndex) TopIndex = ListIndex;
    if (rows > 0 && ListIndex >= TopIndex + rows) TopIndex = ListIndex - rows + 1;
  }
  // Applies without a highlight too, and keeps the last page full: 20 items in 8 rows allow at
  // most 12.
  TopIndex = std::clamp(TopIndex, 0, std::max(ListCount() - rows, 0));
}

// Blank rows below the last item give -1, as the border does.
int ListControl::IndexAt(int row) const {
  const int r = row - (HasBorder(*this) ? 1 : 0);
  if (r < 0 || r >= VisibleRows()) return -1;
  const int i = TopIndex + r;
  return i < ListCount() ? i : -1;
}

void ListControl::Paint(Canvas& canvas, bool focused) const {
  const int fg = Enabled ? ForeColor : DarkGrey;
  const int bg = BackColor;
  canvas.FillRect(0, 0, Height, Width, ' ', fg, bg);
  const int b = HasBorder(*this) ? 1 : 0;
  // The focused list's box is doubled, as a focused button's is: a list with
  // nothing highlighted would otherwise show no sign of the focus.
  if (b) DrawBox(canvas, 0, 0, Height, Width, focused ? Line::Double : Line::Single, fg, bg);
  PaintItems(canvas, List, TopIndex, ListIndex, b, b, VisibleRows(), Width - 2 * b, fg, bg, focused);
}

bool ListControl::MoveIndex(const KeyEvent& key) {
  // The made-up count of 1 only serves to learn whether this is a movement key: an empty list
  // still takes such keys.
  if (List.empty()) return Moved(key, 0, 1, 1) != -2;
  // With nothing highlighted, counting starts just before the first item: Down gives 0, and PgDn
  // over 8 rows gives 7.
  const int to = Moved(key, ListIndex < 0 ? (key.Code == KeyUp ? 0 : -1) : ListIndex, ListCount(), VisibleRows());
  if (to == -2) return false;
  ListIndex = std::max(to, 0);
  ShowIndex();
  return true;
}

bool ListControl::JumpToInitial(const KeyEvent& key) {
  const std::uint8_t ch = key.Char;
  if ((key.Shift & (CtrlMask | AltMask)) || ch <= ' ' || ch == 127) return false;
  const int n = ListCount();
  for (int step = 1; step <= n; ++step) {
    // Tries each item once and the highlighted one last: of 5 items with 3 highlighted, the order
    // is 4, 0, 1, 2, 3.
    const int i = ((ListIndex < 0 ? -1 : ListIndex) + step) % n;
    const std::string name = NameFromOutside(ItemName(i));  // the key is a PC character
    if (!name.empty() && std::tolower(static_cast<unsigned char>(name[0])) == std::tolower(ch)) {
      // Back at the highlighted item, so no other one matches and Click must not fire.
      if (i == ListIndex) break;
      ListIndex = i;
      ShowIndex();
      if (Click) Click();
      break;
    }
  }
  // The character counts as used even when no name matched.
  return true;
}

bool ListControl::PressSelects(const MouseEvent& ev, int row, int col) {
  const int b = HasBorder(*this) ? 1 : 0;
  const int rows = VisibleRows();
  if (ev.Action == MouseAction::WheelUp || ev.Action == MouseAction::WheelDown) {
    TopIndex += ev.Action == MouseAction::WheelUp ? -3 : 3;
    TopIndex = std::clamp(TopIndex, 0, std::max(ListCount() - rows, 0));
    // Scrolling leaves the highlight alone, and false keeps the callers from firing Click.
    return false;
  }
  const ScrollBar bar = BarOf(ListCount(), TopIndex, b, rows);
  if (ev.Action == MouseAction::Release) thumbDrag_ = false;
  // The column is not checked, so a drag goes on when the pointer slips off the bar, until the
  // button is released.
  if (ev.Action == MouseAction::Drag && thumbDrag_) TopIndex = bar.Dragged(row);
  if (ev.Action != MouseAction::Press || ev.Button != 1) return false;
  // The bar's column is the last one inside the border: 18 for a bordered list of width 20.
  if (ListCount() > rows && Width - 2 * b >= 2 && col == Width - 1 - b && row >= b && row < b + rows) {
    // The scroll bar: arrows by an item, the track beside the thumb by a
    // page, and the thumb itself is dragged.
    thumbDrag_ = bar.OnThumb(row);
    TopIndex = bar.Pressed(row, rows);
    return false;
  }
  const int i = IndexAt(row);
  if (i < 0) return false;
  ListIndex = i;
  return true;
}

// ---- drives ----

DriveList::DriveList() : ListControl(ControlKind::DriveList) {
  BackColor = BrightWhite;
  ForeColor = Black;
  BorderStyle = false;
  Refresh();
}

void DriveList::Refresh() {
  std::ifstream in("/proc/self/mounts");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The choice is remembered by name, because its index may differ in the new table. If it is
  // gone, the first entry is chosen; Change does not fire either way.
  const std::string was = List.empty() ? "/" : Drive();
  List = UserMountPoints(text, [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  });
  chosen_ = 0;
  for (int i = 0; i < ListCount(); ++i)
    if (List[static_cast<std::size_t>(i)] == was) chosen_ = i;
  ListIndex = chosen_;
}

std::string DriveList::Drive() const {
  if (List.empty()) return "/";
  // Goes by chosen_ and not ListIndex, which wanders while the list is open.
  return List[static_cast<std::size_t>(std::clamp(chosen_, 0, ListCount() - 1))];
}

void DriveList::SetDrive(const std::string& mountPoint) {
  const std::string p = NormalPath(mountPoint);
  int best = -1;
  std::size_t bestLen = 0;
  for (int i = 0; i < ListCount(); ++i) {
    const std::string& m = List[static_cast<std::size_t>(i)];
    // The character after the prefix must be a slash, so "/home" holds "/home/x" but not "/homes".
    // "/" holds every path and is tested apart, since it ends in the slash itself.
    const bool holds = m == "/" || p == m || (p.size() > m.size() && p.compare(0, m.size(), m) == 0 && p[m.size()] == '/');
    if (holds && (best < 0 || m.size() > bestLen)) {
      best = i;
      bestLen = m.size();
    }
  }
  if (best < 0) return;
  const bool changed = best != chosen_;
  chosen_ = best;
  if (!dropped_) ListIndex = chosen_;
  // Fires after chosen_ is set, so that a handler reading Drive() gets the new one.
  if (changed && Change) Change();
}

void DriveList::Open() {
  // A second pass would save the grown Height as the closed one.
  if (dropped_) return;
  dropped_ = true;
  closedHeight_ = Height;
  Height = closedHeight_ + std::min(ListCount(), kDropRows);
  ListIndex = chosen_;
  TopIndex = 0;
  const int rows = Height - closedHeight_;
  // Brings the chosen drive into view: index 9 in 8 rows gives TopIndex 2.
  if (ListIndex >= TopIndex + rows) TopIndex = ListIndex - rows + 1;
}

void DriveList::Close(bool choose) {
  if (!dropped_) return;
  // Cleared before SetDrive runs, which moves ListIndex only in a closed list; a Change handler
  // also finds the list closed.
  dropped_ = false;
  Height = closedHeight_;
  const int picked = ListIndex;
  ListIndex = chosen_;
  if (choose && picked >= 0) SetDrive(List[static_cast<std::size_t>(picked)]);
}

void DriveList::Paint(Canvas& canvas, bool focused) const {
  const int fg = Enabled ? ForeColor : DarkGrey;
  const int bg = BackColor;
  // While the list is open, the inverted colours pass from the top line to the highlighted item.
  const int f = focused && !dropped_ ? bg : fg;
  const int b = focused && !dropped_ ? fg : bg;
  const int textCols = std::max(Width - 1, 0);
  canvas.FillRect(0, 0, 1, textCols, ' ', f, b);
  const std::string drive = NameFromOutside(Drive());
  canvas.Text(0, 0, std::string_view(drive).substr(0, static_cast<std::size_t>(textCols)), f, b);
  canvas.Put(0, Width - 1, kDownArrow, fg, LightGrey);
  if (dropped_) {
    const int rows = Height - closedHeight_;
    PaintItems(canvas, List, TopIndex, ListIndex, closedHeight_, 0, rows, Width, fg, bg, true);
  }
}

bool DriveList::OnKey(const KeyEvent& key) {
  const bool alt = (key.Shift & AltMask) != 0;
  if ((alt && (key.Code == rt::KeyDown || key.Code == KeyUp)) || key.Code == KeyF4) {
    if (dropped_) Close(true);
    else Open();
    return true;
  }
  if (dropped_) {
    if (key.Code == KeyReturn) { Close(true); return true; }
    // Both drop the pick, but Tab is reported as unused, so that the caller can still act on it.
    if (key.Code == KeyEscape || key.Code == KeyTab) { Close(false); return key.Code == KeyEscape; }
    const int to = Moved(key, ListIndex, ListCount(), Height - closedHeight_);
    if (to == -2 || List.empty()) return false;
    ListIndex = to;
    // ShowIndex would not do here: VisibleRows also counts the closed line, which shows no list
    // item.
    const int rows = Height - closedHeight_;
    if (ListIndex < TopIndex) TopIndex = ListIndex;
    if (ListIndex >= TopIndex + rows) TopIndex = ListIndex - rows + 1;
    return true;
  }
  // Closed, the arrows step through the drives at once.
  const int to = Moved(key, chosen_, ListCount(), 1);
  // The page of 1 makes PgUp and PgDn step like the arrows.
  if (to == -2 || List.empty()) return false;
  SetDrive(List[static_cast<std::size_t>(to)]);
  return true;
}

void DriveList::OnMouse(const MouseEvent& ev, int row, int col) {
  const int rows = Height - closedHeight_;
  if (dropped_ && (ev.Action == MouseAction::WheelUp || ev.Action == MouseAction::WheelDown)) {
    TopIndex = std::clamp(TopIndex + (ev.Action == MouseAction::WheelUp ? -1 : 1), 0, std::max(ListCount() - rows, 0));
    return;
  }
  if (ev.Action != MouseAction::Press || ev.Button != 1) return;
  if (dropped_ && row >= closedHeight_ && ListCount() > rows && Width >= 2 && col == Width - 1) {
    TopIndex = BarOf(ListCount(), TopIndex, closedHeight_, rows).Pressed(row, rows);
    return;
  }
  if (row < closedHeight_ || !dropped_) {
    // A press on the top line of an open list closes it without taking the highlighted drive.
    if (dropped_) Close(false);
    else Open();
    return;
  }
  // With closedHeight_ 1 and TopIndex 2, a press on row 3 means item 4.
  const int i = TopIndex + row - closedHeight_;
  if (i >= 0 && i < ListCount()) {
    ListIndex = i;
    Close(true);
  }
}

// ---- directories ----

DirList::DirList() : ListControl(ControlKind::DirList) {
  BackColor = BrightWhite;
  ForeColor = Black;
  SetPath(".");  // the working directory
}

void DirList::SetPath(const std::string& path) {
  const std::string p = NearestDirectory(path);
  const std::vector<std::string> parts = PathParts(p);
  List.clear();
  paths_.clear();
  // The way down from "/", open, then what lies in the path, closed.
  List.push_back("-/");
  paths_.push_back("/");
  std::string at = "/";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    at = JoinPath(at, parts[i]);
    // One blank of indent a level, then the mark: "/usr/lib" gives "-/", " -usr" and "  -lib", and
    // its subdirectories get three blanks and "+". Each push to List has its match in paths_, so
    // one index serves both.
    List.push_back(std::string(i + 1, ' ') + "-" + parts[i]);
    paths_.push_back(at);
  }
  treeDepth_ = static_cast<int>(parts.size());
  for (const std::string& sub : SubDirectories(p)) {
    List.push_back(std::string(parts.size() + 1, ' ') + "+" + sub);
    paths_.push_back(JoinPath(p, sub));
  }
  // "/" is entry 0, so the number of path parts is the index of the directory itself.
  ListIndex = treeDepth_;
  TopIndex = 0;
  ShowIndex();
  const bool changed = p != path_;
  path_ = p;
  // Comes last, when the entries, the highlight and path_ all agree. The constructor's call fires
  // nothing, as no handler is set yet.
  if (changed && Change) Change();
}

std::string DirList::EntryPath(int index) const {
  // Without a valid entry this is the current path, so opening it changes nothing.
  if (index < 0 || index >= static_cast<int>(paths_.size())) return path_;
  return paths_[static_cast<std::size_t>(index)];
}

bool DirList::OnKey(const KeyEvent& key) { return MoveIndex(key) || JumpToInitial(key); }

std::string_view DirList::ItemName(int index) const {
  // The indent, then one mark: "-" open, "+" closed.
  std::string_view s = List[static_cast<std::size_t>(index)];
  const std::size_t at = s.find_first_not_of(' ');
  // Only the first mark is cut, so a name that itself begins with "-" stays whole. The view points
  // into List and is good only until List changes.
  return at == std::string_view::npos ? std::string_view{} : s.substr(at + 1);
}

void DirList::OnMouse(const MouseEvent& ev, int row, int col) {
  if (!PressSelects(ev, row, col)) return;
  // Fires before SetPath rebuilds the list, while ListIndex still means the entry that was
  // pressed.
  if (Click) Click();
  // A double click opens the entry, as the form's instructions promise; the
  // run time then fires DblClick for the program.
  if (ev.Clicks == 2) SetPath(EntryPath(ListIndex));
}

// ---- files ----

FileList::FileList() : ListControl(ControlKind::FileList) {
  BackColor = BrightWhite;
  ForeColor = Black;
  path_ = NearestDirectory(".");  // the working directory
  Refresh();
}

void FileList::SetPath(const std::string& path) {
  // Reads the files again even for the same path, and fires no Change.
  path_ = NearestDirectory(path);
  Refresh();
}

void FileList::Refresh() {
  List = MatchingFiles(path_, Pattern);
  // An old index could mean another file in the new list, so the highlight is dropped. Call this
  // after changing Pattern.
  ListIndex = -1;
  TopIndex = 0;
}

std::string FileList::FileName() const {
  if (ListIndex < 0 || ListIndex >= ListCount()) return {};
  return List[static_cast<std::size_t>(ListIndex)];
}

bool FileList::OnKey(const KeyEvent& key) { return MoveIndex(key) || JumpToInitial(key); }

void FileList::OnMouse(const MouseEvent& ev, int row, int col) {
  if (PressSelects(ev, row, col) && Click) Click();
}

}  // namespace rt
