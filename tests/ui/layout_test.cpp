// Building a form from its design table: kinds, containers, settings words.
#include <gtest/gtest.h>

#include <stdexcept>

#include "harness.h"
#include "ui/layout.h"
#include "ui/lists.h"
#include "ui/textbox.h"

namespace rt::testing {
namespace {

// Makes the one valid table both tests start from: the first builds it and reads back the controls
// and the painted rows, the second adds a single faulty row and expects a refusal. Changing a row
// here can therefore break expectations in either test.
FormDesign Notepadish() {
  using K = ControlKind;
  // Top 2, left 13, 12 rows by 40 columns. The fixed border takes one cell on each side, which
  // leaves 10 by 38 inside, the full width of Text1.
  FormDesign d{"Pad", 2, 13, 12, 40, BorderKind::Fixed, "Pad", true, false, false, LightGrey, Black, {}};
  // Setting words are parted by commas or spaces, and some take the next word as their value:
  // "align right, hidden" is an alignment and then a flag. Frame1 stands before the options that
  // name it as container.
  d.Controls = {
      {"Text1", K::TextBox, "", 0, 0, 4, 38, "", 4, "multiline, vscroll, border"},
      {"Frame1", K::Frame, "", 4, 0, 3, 20, "Only?", 5, ""},
      {"Option5", K::OptionButton, "Frame1", 0, 1, 1, 8, "Yes", 6, "selected"},
      {"Option6", K::OptionButton, "Frame1", 0, 10, 1, 8, "No", 7, "tabstop off"},
      {"Picture1", K::PictureBox, "", 7, 0, 2, 6, "", 1, "array back 15 text 9"},
      {"Label1", K::Label, "", 7, 8, 1, 10, "Sample", 8, "align right, hidden"},
      {"Command1", K::CommandButton, "", 7, 20, 3, 8, "&Cancel", 0, "disabled"},
      {"File1", K::FileList, "", 0, 0, 2, 10, "", 9, "pattern *.TXT hidden"},
      {"Timer1", K::Timer, "", 0, 0, 0, 0, "", 0, ""},
  };
  return d;
}

TEST(BuildForm, MakesEachControlWithItsSettings) {
  Harness h;
  Form f(h.app);
  BuildForm(f, Notepadish());
  EXPECT_EQ(f.Name, "Pad");
  EXPECT_EQ(f.Border, BorderKind::Fixed);
  EXPECT_TRUE(f.ControlBox);
  // 12 rows less the top and bottom border.
  EXPECT_EQ(f.ClientRect().Rows, 10);

  auto& text = f.Get<TextBox>("Text1");
  EXPECT_TRUE(text.MultiLine);
  EXPECT_TRUE(text.ScrollBars);
  EXPECT_EQ(text.TabIndex, 4);
  // Given no colours, a control is black on light grey, a text box and a list too.
  EXPECT_EQ(text.BackColor, LightGrey);
  EXPECT_EQ(text.ForeColor, Black);
  EXPECT_EQ(f.Get<FileList>("File1").BackColor, LightGrey);
  EXPECT_EQ(f.Get<FileList>("File1").ForeColor, Black);
  auto& frame = f.Get<Frame>("Frame1");
  auto& yes = f.Get<OptionButton>("Option5");
  auto& no = f.Get<OptionButton>("Option6");
  EXPECT_EQ(yes.Container, &frame);
  EXPECT_TRUE(yes.Value);
  EXPECT_FALSE(no.Value);
  EXPECT_FALSE(no.TabStop);
  auto& cell = f.Get<PictureBox>("Picture1", 1);  // the first element of its array
  // From "back 15 text 9": 15 is compared with BrightWhite, 9 with LightBlue.
  EXPECT_EQ(cell.BackColor, BrightWhite);
  EXPECT_EQ(cell.ForeColor, LightBlue);
  auto& label = f.Get<Label>("Label1");
  EXPECT_EQ(label.Align, Alignment::Right);
  EXPECT_FALSE(label.Visible);
  EXPECT_FALSE(f.Get<CommandButton>("Command1").Enabled);
  EXPECT_EQ(f.Get<FileList>("File1").Pattern, "*.TXT");
  EXPECT_EQ(f.Get<Timer>("Timer1").Interval, 0);
  EXPECT_EQ(yes.Left, 1);
  EXPECT_EQ(yes.Width, 8);
  EXPECT_EQ(f.Get<CommandButton>("Command1").Caption, "&Cancel");

  // Places are relative to the container's inside.
  f.Show();
  // Paints the form so that the screen can be read back.
  h.app.Refresh();
  // Row 7 is form top 2 + border 1 + frame top 4; column 14 is form left 13 + border 1 + frame
  // left 0.
  EXPECT_EQ(Ascii(h.Text(7, 14, 20)), "+ Only? -----------+");
  // The frame's own border counts too: Option5 at left 1 starts in column 14 + 1 + 1 = 16.
  EXPECT_EQ(Ascii(h.Text(8, 14, 20)), "| (*) Yes  ( ) No  |");
}

struct BadCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  ControlDesign row;
};

class BuildFormErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BuildFormErrorTest, RefusesFaultyRows) {
  Harness h;
  Form f(h.app);
  FormDesign d = Notepadish();
  // The table without this row builds in the test above, so a throw comes from the added row.
  // Coming last, it can also name controls already in the table, as ContainerNotAFrame does with
  // Label1.
  d.Controls.push_back(GetParam().row);
  EXPECT_THROW(BuildForm(f, d), std::invalid_argument);
}

// Keep one fault to a row, or a case could pass for the wrong reason. "selected" is accepted on
// Option5, so there only the control kind is at fault.
INSTANTIATE_TEST_SUITE_P(
    Layout, BuildFormErrorTest,
    ::testing::Values(
        BadCase{"UnknownSetting", {"X", ControlKind::Label, "", 0, 0, 1, 1, "", 0, "sparkly"}},
        BadCase{"UnknownContainer", {"X", ControlKind::Label, "Frame9", 0, 0, 1, 1, "", 0, ""}},
        BadCase{"ContainerNotAFrame", {"X", ControlKind::Label, "Label1", 0, 0, 1, 1, "", 0, ""}},
        BadCase{"SettingForOtherKind", {"X", ControlKind::CommandButton, "", 0, 0, 1, 1, "", 0, "selected"}},
        BadCase{"ColourWithoutNumber", {"X", ControlKind::Label, "", 0, 0, 1, 1, "", 0, "back"}},
        BadCase{"ColourNotANumber", {"X", ControlKind::Label, "", 0, 0, 1, 1, "", 0, "text blue"}},
        BadCase{"BadAlignment", {"X", ControlKind::Label, "", 0, 0, 1, 1, "", 0, "align middle"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rt::testing
