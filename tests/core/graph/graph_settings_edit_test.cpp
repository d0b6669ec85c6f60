/*
 * Tests the graph settings dialog's logic on a fixture document. A copy taken with
 * CopyGraphSettings is edited, then either compared with CountChangedGraphItems or written back
 * with ApplyGraphSettings. Apply returns the count of changed items and asks the fixture's fake
 * interface a question only when that count is above zero. On Yes it calls the remember callback,
 * which saves through the fixture's settings store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/doc/table_settings.h"
#include "core/graph/graph_settings_edit.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using test::DocFixture;
using Answer = UserInterface::Answer;

// Each item counts once however many of its elements changed; the selected graph is no item.
TEST(GraphSettingsEdit, EachChangedItemCountsOnce) {
  // Each case edits a fresh copy through change and gives the item count it expects.
  struct Case {
    const char* name;
    std::function<void(GraphSettingsCopy&)> change;
    int items;
  };
  const Case cases[] = {
      {"nothing", [](GraphSettingsCopy&) {}, 0},
      {"two lower limits",
       [](GraphSettingsCopy& c) {
         c.YMin[0] = 1;
         c.YMin[5] = -1;
       },
       1},
      {"an upper limit", [](GraphSettingsCopy& c) { c.YMax[11] = 7; }, 1},
      {"a choice", [](GraphSettingsCopy& c) { c.GraphShowStr[3].Shown = 0; }, 1},
      {"colours",
       [](GraphSettingsCopy& c) {
         c.GraphColors[1] = 0xFF;
         c.GraphColors[2] = 0xFF00;
       },
       1},
      {"grid and text",
       [](GraphSettingsCopy& c) {
         // Grid and text colours are separate items, so this case counts two.
         c.GridColor = 1;
         c.TextColor = 2;
       },
       2},
      {"pen width", [](GraphSettingsCopy& c) { c.PenWidth[4] = 3; }, 1},
      {"X range", [](GraphSettingsCopy& c) { c.MaxNumPnt = 5000; }, 1},
      {"mark colour", [](GraphSettingsCopy& c) { c.MarkColor = 0x0000FF; }, 1},
      {"selection only", [](GraphSettingsCopy& c) { c.SelGraph = 4; }, 0},
      {"all nine",
       [](GraphSettingsCopy& c) {
         // One change in each of nine items gives 9.
         c.YMin[0] = 1;
         c.YMax[0] = 2;
         c.GraphShowStr[0].Param = 7;
         c.GraphColors[0] = 3;
         c.GridColor = 4;
         c.TextColor = 5;
         c.PenWidth[0] = 2;
         c.MaxNumPnt = 9;
         c.MarkColor = 6;
       },
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so no edit carries over into the next case.
    DocFixture f;
    CKolvatDoc& doc = f.MakeDoc();
    GraphSettingsCopy copy = CopyGraphSettings(doc.Graphs, doc.SelGraph);
    c.change(copy);
    EXPECT_EQ(CountChangedGraphItems(copy, doc.Graphs), c.items);
  }
}

TEST(GraphSettingsEdit, ApplyAsksOnlyWhenSomethingChangedAndSavesOnYes) {
  DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  std::vector<std::pair<int, int>> selections;
  // Records each change of the selected graph as (from, to).
  const auto note = [&selections](int from, int to) { selections.emplace_back(from, to); };
  // Saves only the graph settings group.
  const auto remember = [&doc] { RememberSettings(doc, kSaveGraphSettings); };

  GraphSettingsCopy copy = CopyGraphSettings(doc.Graphs, doc.SelGraph);
  copy.SelGraph = 3;  // only the active graph: no question
  EXPECT_EQ(ApplyGraphSettings(doc.Graphs, doc.SelGraph, copy, note, remember), 0);
  EXPECT_TRUE(f.ui.questions.empty());
  EXPECT_EQ(doc.SelGraph, 3);
  EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{0, 3}}));

  copy.MaxNumPnt = 5000;
  copy.GraphColors[2] = 0x00FF00;
  // The queued No answers the question: the document still takes the new values, but nothing is
  // saved.
  f.ui.answers.push_back(Answer::No);
  EXPECT_EQ(ApplyGraphSettings(doc.Graphs, doc.SelGraph, copy, note, remember), 2);
  EXPECT_EQ(doc.Graphs.MaxNumPnt, 5000);
  EXPECT_EQ(doc.Graphs.GraphColors[2], 0x00FF00u);
  EXPECT_TRUE(f.settings.values.empty());

  copy.PenWidth[0] = 4;
  copy.MarkColor = 0x0000FF;
  f.ui.answers.push_back(Answer::Yes);
  // MaxNumPnt and the colour were applied in the previous step, so only the pen width and mark
  // colour count here (2). The save still writes the whole graph group, MaxNumPnt included.
  EXPECT_EQ(ApplyGraphSettings(doc.Graphs, doc.SelGraph, copy, note, remember), 2);
  // One question for each apply that changed something; the first apply asked none.
  EXPECT_EQ(f.ui.questions, (std::vector<std::string>{"Запомнить в реестре?", "Запомнить в реестре?"}));
  EXPECT_EQ(std::get<std::int32_t>(f.settings.values["Settings/PenWidth[00]"]), 4);
  EXPECT_EQ(std::get<std::int32_t>(f.settings.values["Settings/MaxNumPnt"]), 5000);
  EXPECT_EQ(std::get<std::int32_t>(f.settings.values["Settings/MarkColor"]), 0x0000FF);
  EXPECT_EQ(f.settings.values.count("Settings/ParamName00"), 0u);  // graph groups only
  // SelGraph stayed 3 after the first apply, so note was called just once.
  EXPECT_EQ(selections.size(), 1u);
}

}  // namespace
}  // namespace kolvat
