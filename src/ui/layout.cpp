/*
 * Turns a design table into a form with live controls. BuildForm copies the form's own fields,
 * then takes the rows in order: it finds the container by name, has Make create a control of the
 * row's kind, sets the common fields and gives the settings string to Apply. A container is looked
 * up among the controls already made, so its row must come before the rows placed in it. A bad row
 * throws std::invalid_argument part way and leaves the earlier controls on the form.
 */
#include "ui/layout.h"

#include <stdexcept>

#include "ui/controls.h"
#include "ui/lists.h"
#include "ui/textbox.h"

namespace rt {

namespace {

// The form owns the new control through a unique_ptr, so the returned reference stays good while
// later rows lengthen the form's list.
Control& Make(Form& form, const ControlDesign& d, Control* container) {
  switch (d.Kind) {
    case ControlKind::CommandButton: return form.Add<CommandButton>(d.Name, container);
    case ControlKind::PictureBox: return form.Add<PictureBox>(d.Name, container);
    case ControlKind::Frame: return form.Add<Frame>(d.Name, container);
    case ControlKind::OptionButton: return form.Add<OptionButton>(d.Name, container);
    case ControlKind::Label: return form.Add<Label>(d.Name, container);
    case ControlKind::Timer: return form.Add<Timer>(d.Name, container);
    case ControlKind::TextBox: return form.Add<TextBox>(d.Name, container);
    case ControlKind::DriveList: return form.Add<DriveList>(d.Name, container);
    case ControlKind::DirList: return form.Add<DirList>(d.Name, container);
    case ControlKind::FileList: return form.Add<FileList>(d.Name, container);
    case ControlKind::Form: break;
  }
  throw std::invalid_argument("a form cannot be placed on " + form.Name);
}

// A run of separators yields no empty words: "back 7, hidden" gives "back", "7" and "hidden". A
// setting's value can therefore hold neither a blank nor a comma.
std::vector<std::string> Words(const std::string& settings) {
  std::vector<std::string> out;
  std::string w;
  for (char ch : settings) {
    if (ch == ' ' || ch == ',') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w.push_back(ch);
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

int Number(const std::string& word, const std::string& setting) {
  std::size_t used = 0;
  int n = -1;
  try {
    n = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // std::stoi stops at the first character that is no digit, so "7x" leaves used at 1 against a
  // size of 2 and is refused.
  if (used != word.size() || n < 0) throw std::invalid_argument("bad number in setting \"" + setting + "\"");
  return n;
}

void Apply(Control& c, const std::string& settings) {
  std::vector<std::string> w = Words(settings);
  auto bad = [&](const std::string& s) {
    return std::invalid_argument("setting \"" + s + "\" does not fit " + c.Name);
  };
  for (std::size_t i = 0; i < w.size(); ++i) {
    const std::string& s = w[i];
    // The next word, for settings that take one.
    auto arg = [&]() -> const std::string& {
      if (i + 1 >= w.size()) throw std::invalid_argument("setting \"" + s + "\" needs a value on " + c.Name);
      // Steps the loop's own counter, so that the value is not read as a setting next.
      return w[++i];
    };
    if (s == "hidden") {
      c.Visible = false;
    } else if (s == "disabled") {
      c.Enabled = false;
    } else if (s == "tabstop") {
      const std::string& v = arg();
      if (v != "off" && v != "on") throw bad("tabstop " + v);
      c.TabStop = v == "on";
    } else if (s == "back") {
      // s was bound before arg() moves i, so an error still names the setting and not its value.
      c.BackColor = Number(arg(), s);
    } else if (s == "text") {
      c.ForeColor = Number(arg(), s);
    } else if (s == "array") {
      c.Index = 1;
    } else if (s == "selected") {
      auto* o = dynamic_cast<OptionButton*>(&c);
      if (!o) throw bad(s);
      o->Value = true;
    } else if (s == "multiline" || s == "vscroll") {
      auto* t = dynamic_cast<TextBox*>(&c);
      if (!t) throw bad(s);
      (s == "multiline" ? t->MultiLine : t->ScrollBars) = true;
    } else if (s == "border") {
      // Each of these classes has its own BorderStyle, so each is tried in turn. The list kinds
      // are not among them.
      if (auto* p = dynamic_cast<PictureBox*>(&c)) p->BorderStyle = true;
      else if (auto* l = dynamic_cast<Label*>(&c)) l->BorderStyle = true;
      else if (auto* t = dynamic_cast<TextBox*>(&c)) t->BorderStyle = true;
      else throw bad(s);
    } else if (s == "pattern") {
      auto* f = dynamic_cast<FileList*>(&c);
      if (!f) throw bad(s);
      // Only stores the pattern. The List read by the constructor stays until the next Refresh or
      // SetPath.
      f->Pattern = arg();
    } else if (s == "align") {
      auto* l = dynamic_cast<Label*>(&c);
      if (!l) throw bad(s);
      const std::string& v = arg();
      if (v == "left") l->Align = Alignment::Left;
      else if (v == "right") l->Align = Alignment::Right;
      else if (v == "center") l->Align = Alignment::Center;
      else throw bad("align " + v);
    } else {
      throw std::invalid_argument("unknown setting \"" + s + "\" on " + c.Name);
    }
  }
}

}  // namespace

void BuildForm(Form& form, const FormDesign& design) {
  form.Name = design.Name;
  form.Top = design.Row;
  form.Left = design.Col;
  form.Height = design.Height;
  form.Width = design.Width;
  form.Border = design.Border;
  form.Caption = design.Caption;
  form.ControlBox = design.ControlBox;
  form.MinButton = design.MinButton;
  form.MaxButton = design.MaxButton;
  form.BackColor = design.Back;
  form.ForeColor = design.Fore;
  for (const ControlDesign& d : design.Controls) {
    Control* container = &form;
    if (!d.Container.empty()) {
      container = form.Find(d.Container);
      if (!container || !container->IsContainer())
        throw std::invalid_argument("no container " + d.Container + " for " + d.Name + " on " + design.Name);
    }
    Control& c = Make(form, d, container);
    // A layout's control is black on light grey unless its settings say
    // otherwise, whatever the colours its kind has on its own.
    c.BackColor = LightGrey;
    c.ForeColor = Black;
    c.Top = d.Row;
    c.Left = d.Col;
    c.Height = d.Height;
    c.Width = d.Width;
    c.Caption = d.Caption;
    c.TabIndex = d.TabIndex;
    // Runs last, so that "back" and "text" override the colours set above.
    Apply(c, d.Settings);
  }
}

}  // namespace rt
