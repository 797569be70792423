/*
 * Runs the card editor on an in-memory page with scripted keys and checks the returned code, the
 * card's values and the cells left behind. The script has to be complete before EditCardFields is
 * called, because the call uses it up; checks on a state in the middle of editing are queued
 * between the keys. Fields are numbered 1 to 19 in editing order, and kOrder and kBlanked are
 * indexed by that number less one. ScriptDone at the end shows that the editor neither stopped
 * early nor left a check unrun.
 */
#include "editing/card_editor.hh"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editing/card_form.hh"
#include "tests/support/editor_fixture.hh"

namespace bukiva {
namespace {

using test::EditorFixture;

// First cell of a value area, column before row as in the page's own calls.
struct Place {
  int column, row;
};

// Value areas in editing order: the left column down to Preis, the right column, the remark.
constexpr std::array<Place, 19> kOrder = {{
    {17, 4},  {17, 5},  {17, 6},  {17, 7},  {17, 8},  {17, 9},  {17, 10},
    {17, 12}, {17, 13}, {17, 14}, {17, 15}, {17, 16}, {60, 12}, {60, 13},
    {60, 14}, {60, 15}, {60, 16}, {17, 18}, {17, 19},
}};
// Cells blanked when field i is written back.
constexpr std::array<int, 19> kBlanked = {51, 51, 51, 51, 51, 51, 5,  21, 6, 4,
                                          4,  6,  18, 18, 18, 18, 18, 51, 51};

const uint8_t kFormAttr = MakeAttr(0, 7);
// Colour of the X cells that tests write beforehand with 14 and 1; it differs from the form's
// colour, so an untouched cell can be told from a redrawn one.
const uint8_t kMarkerAttr = MakeAttr(14, 1);

// Expects the editor to be waiting in field i (1-based).
void ExpectInField(EditorFixture& f, int i) {
  // Runs later, when the script gets here, so i is captured by value; f is captured by reference
  // and must outlive the editing.
  f.terminal.Check([&f, i] {
    EXPECT_EQ(f.screen.CursorColumn(), kOrder[i - 1].column) << "field " << i;
    EXPECT_EQ(f.screen.CursorRow(), kOrder[i - 1].row) << "field " << i;
  });
}

// Enter from field 1 until field i.
void GoToField(EditorFixture& f, int i) {
  // Field i takes i - 1 Enters, so field 1 queues nothing.
  for (int k = 1; k < i; ++k) f.Keys("{Enter}");
}

// The nineteenth Enter leaves the last field and ends the editing. Fields passed over on an empty
// card come back as one blank, not as empty strings.
TEST(CardEditor, EnterThroughEveryFieldOfAnEmptyCard) {
  EditorFixture f;
  ClearCardForm(f.screen);
  for (int i = 1; i <= 19; ++i) {
    ExpectInField(f, i);
    f.Keys("{Enter}");
  }
  CardRecord card;
  EXPECT_EQ(EditCardFields(f.editor, card), kEditPassedLastField);
  for (int field = 0; field < kFieldCount; ++field) EXPECT_EQ(card.fields[field], " ") << field;
  for (const Place& place : kOrder) {
    // Four cells are the width of the narrowest areas (fields 10 and 11), so the same check fits
    // all nineteen.
    EXPECT_TRUE(f.RunHasAttr(place.column, place.row, 4, kFormAttr));
  }
  EXPECT_EQ(f.screen.Cursor(), CursorShape::Hidden);
  EXPECT_TRUE(f.terminal.ScriptDone());
}

// Every start field needs its own fixture, since the editing uses up the script and changes the
// page. From field 1 Up has nowhere to go and the cursor stays.
TEST(CardEditor, UpGoesToThePreviousFieldAndStaysOnTheFirst) {
  for (int i = 1; i <= 19; ++i) {
    EditorFixture f;
    GoToField(f, i);
    f.Keys("{Up}");
    ExpectInField(f, i == 1 ? 1 : i - 1);
    f.Keys("{Esc}");
    CardRecord card;
    EXPECT_EQ(EditCardFields(f.editor, card), kEditLeftWithEsc);
    EXPECT_TRUE(f.terminal.ScriptDone()) << "field " << i;
  }
}

// One key pressed in one field, and where it must lead.
struct MoveCase {
  const char* name;
  int field;
  const char* key;
  int next;  // the field edited next; 0 when the editing ends with result 2
};

// GoogleTest prints a failing case through this operator; otherwise it would show the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const MoveCase& c) { return out << c.name; }

class CardEditorMoves : public ::testing::TestWithParam<MoveCase> {};

// When the key itself ends the editing, no Esc is queued, as it would be left over and fail
// ScriptDone.
TEST_P(CardEditorMoves, KeyLeadsToField) {
  const MoveCase& c = GetParam();
  EditorFixture f;
  GoToField(f, c.field);
  f.Keys(c.key);
  if (c.next != 0) {
    ExpectInField(f, c.next);
    f.Keys("{Esc}");
  }
  CardRecord card;
  EXPECT_EQ(EditCardFields(f.editor, card), c.next == 0 ? kEditPassedLastField : kEditLeftWithEsc);
  EXPECT_TRUE(f.terminal.ScriptDone());
}

// The cases sit mostly at the borders. PgDn stays put on fields 1 and 19 but moves on from 7 to 8,
// and PgUp also goes forward, from 3 to 4. Fields 12 and 13 are neighbours in editing order though
// they stand in different columns, (17,16) and (60,12). The names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, CardEditorMoves,
                         ::testing::Values(MoveCase{"PgDnStaysOnFirst", 1, "{PgDn}", 1},
                                           MoveCase{"F1StaysOnFirst", 1, "{F1}", 1},
                                           MoveCase{"DownFromFirst", 1, "{Down}", 2},
                                           MoveCase{"PgDnMovesOnFromBand", 7, "{PgDn}", 8},
                                           MoveCase{"PgUpMovesOnToo", 3, "{PgUp}", 4},
                                           MoveCase{"ShiftF1MovesOn", 10, "{ShiftF1}", 11},
                                           MoveCase{"EnterFromPreisToStandort", 12, "{Enter}", 13},
                                           MoveCase{"DownFromPreisToStandort", 12, "{Down}", 13},
                                           MoveCase{"UpFromStandortToPreis", 13, "{Up}", 12},
                                           MoveCase{"AltF10MovesToLastLine", 18, "{AltF10}", 19},
                                           MoveCase{"F1StaysOnLast", 19, "{F1}", 19},
                                           MoveCase{"PgDnStaysOnLast", 19, "{PgDn}", 19},
                                           MoveCase{"DownEndsOnLast", 19, "{Down}", 0},
                                           MoveCase{"EnterEndsOnLast", 19, "{Enter}", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CardEditor, F5HandsTheCardBackAndTheEditingGoesOnInTheSameField) {
  EditorFixture f;
  CardRecord card;
  GoToField(f, 8);
  f.Keys("3-15-009900-5{F5}");
  // Carries the position between the two calls: F5 leaves field 8 in it, and the second call
  // resumes there instead of at field 1.
  CardEditPlace place;
  EXPECT_EQ(EditCardFields(f.editor, card, &place), kEditLookUpIsbn);
  EXPECT_EQ(place.field, 8);
  EXPECT_EQ(card.fields[kIsbn], "3-15-009900-5");  // what was typed so far
  EXPECT_EQ(card.fields[kAuthor], " ");
  EXPECT_TRUE(f.terminal.ScriptDone());

  // The title lies before field 8, so the resumed editing does not pass it again and must leave
  // this value alone.
  card.fields[kTitle] = "Gefunden";  // the caller filled the card
  ExpectInField(f, 8);
  f.Keys("{Enter}");
  ExpectInField(f, 9);
  f.Keys("{Esc}");
  EXPECT_EQ(EditCardFields(f.editor, card, &place), kEditLeftWithEsc);
  EXPECT_EQ(card.fields[kTitle], "Gefunden");
  EXPECT_EQ(card.fields[kIsbn], "3-15-009900-5");
  EXPECT_TRUE(f.terminal.ScriptDone());
}

// Without the third argument there is nowhere to keep the field, and F5 acts as a plain step from
// 8 to 9.
TEST(CardEditor, WithoutAPlaceF5MovesOnLikeTheOtherFunctionKeys) {
  EditorFixture f;
  GoToField(f, 8);
  f.Keys("{F5}");
  ExpectInField(f, 9);
  f.Keys("{Esc}");
  CardRecord card;
  EXPECT_EQ(EditCardFields(f.editor, card), kEditLeftWithEsc);
  EXPECT_TRUE(f.terminal.ScriptDone());
}

TEST(CardEditor, EscKeepsWhatWasEnteredAndLeavesTheRestAlone) {
  EditorFixture f;
  CardRecord card;
  for (int field = kPublisher; field < kFieldCount; ++field) card.fields[field] = "alt";
  card.fields[kTitle] = "Titel";
  // CtrlY empties the title first; in overwrite mode "Neu" typed over "Titel" would give "Neuel".
  // The four Enters lead to the subject, field 5, where Esc ends the editing.
  f.Keys("{Enter}{CtrlY}Neu{Enter}{Enter}{Enter}Roman{Esc}");
  EXPECT_EQ(EditCardFields(f.editor, card), kEditLeftWithEsc);
  EXPECT_EQ(card.fields[kAuthor], " ");
  EXPECT_EQ(card.fields[kTitle], "Neu");
  EXPECT_EQ(card.fields[kSubtitle], " ");
  EXPECT_EQ(card.fields[kSeries], " ");
  EXPECT_EQ(card.fields[kSubject], "Roman");
  // Fields never reached keep their old value; only those passed through are written back.
  for (int field = kPublisher; field < kFieldCount; ++field) EXPECT_EQ(card.fields[field], "alt");
  EXPECT_EQ(f.Text(17, 8, 6), "Roman ");
  EXPECT_TRUE(f.RunHasAttr(17, 8, 51, kFormAttr));
  EXPECT_EQ(f.screen.Cursor(), CursorShape::Hidden);
}

// Each field, left with Esc, blanks exactly its own width before its value is written back.
TEST(CardEditor, RedrawBlanksEachFieldsWidth) {
  for (int mode : {kColourMode, kMonochromeMode}) {
    for (int i = 1; i <= 19; ++i) {
      EditorFixture f(mode);
      const Place place = kOrder[i - 1];
      const int width = kBlanked[i - 1];
      // One X more than the field's width: the last one lies just outside and must survive.
      f.screen.WriteAt(place.column, place.row, 14, 1, std::string(width + 1, 'X'));
      GoToField(f, i);
      f.Keys("{Esc}");
      CardRecord card;
      EditCardFields(f.editor, card);
      // Field 7 has width 5, so columns 17 to 21 turn blank and the X in column 22 stays.
      EXPECT_EQ(f.Text(place.column, place.row, width + 1), std::string(width, ' ') + "X")
          << "field " << i;
      EXPECT_TRUE(f.RunHasAttr(place.column, place.row, width, kFormAttr)) << "field " << i;
      EXPECT_EQ(f.screen.At(place.column + width, place.row).attr, kMarkerAttr);
    }
  }
}

// The letters are ignored and "20" overwrites the first two digits of "1999", giving "2099". The
// redraw covers six cells, the value and two blanks, so of the eight X's the last two remain.
TEST(CardEditor, YearIgnoresLettersAndIsRedrawnOverSixCells) {
  EditorFixture f(kMonochromeMode);
  f.screen.WriteAt(17, 13, 14, 1, std::string(8, 'X'));
  CardRecord card;
  card.fields[kYear] = "1999";
  GoToField(f, 9);
  // Seen while the field is being edited: its four cells have the form's colours swapped, 7 on 0
  // instead of 0 on 7.
  f.terminal.Check([&] { EXPECT_TRUE(f.RunHasAttr(17, 13, 4, MakeAttr(7, 0))); });
  f.Keys("ab20{Esc}");
  EditCardFields(f.editor, card);
  EXPECT_EQ(card.fields[kYear], "2099");
  EXPECT_EQ(f.Text(17, 13, 8), "2099  XX");
  EXPECT_TRUE(f.RunHasAttr(17, 13, 6, kFormAttr));
}

// The 50 characters fill columns 17 to 66 and the redraw also blanks column 67; the X in column 68
// stays.
TEST(CardEditor, LongAuthorFillsItsAreaAndTheCellAfterIsBlanked) {
  EditorFixture f;
  f.screen.WriteAt(17, 4, 14, 1, std::string(52, 'X'));
  CardRecord card;
  card.fields[kAuthor] = std::string(50, 'a');
  f.Keys("{Esc}");
  EditCardFields(f.editor, card);
  EXPECT_EQ(f.Text(17, 4, 52), std::string(50, 'a') + " X");
}

// Ins is pressed in the author field, yet "a" typed before "bc" gives "abc"; overwriting would
// give "ac". The mode stays in the fixture's state after the editing ends.
TEST(CardEditor, InsertModeCarriesOverToTheNextField) {
  EditorFixture f;
  CardRecord card;
  card.fields[kAuthor] = "x";
  card.fields[kTitle] = "bc";
  f.Keys("{Ins}{Enter}a{Esc}");
  EditCardFields(f.editor, card);
  EXPECT_EQ(card.fields[kAuthor], "x");
  EXPECT_EQ(card.fields[kTitle], "abc");
  EXPECT_TRUE(f.state.insert_mode);
}

// Nothing is typed: passing through the field is enough to cut 30 characters to the 20 it holds.
TEST(CardEditor, OverlongValueIsCutToTheField) {
  EditorFixture f;
  CardRecord card;
  card.fields[kIsbn] = std::string(30, '1');
  GoToField(f, 8);
  f.Keys("{Esc}");
  EditCardFields(f.editor, card);
  EXPECT_EQ(card.fields[kIsbn], std::string(20, '1'));
}

}  // namespace
}  // namespace bukiva
