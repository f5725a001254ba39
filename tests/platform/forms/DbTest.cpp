// The data-access layer: a data set's states and cursor flags through its operations, its errors,
// its before and after handlers, and what the links of its sources hear.
#include <gtest/gtest.h>

#include "platform/forms/Db.h"

namespace {

// The counts only grow, so the tests read them as running totals: a notice sent twice shows as
// plainly as one that never came.
struct CountingLink : TDataLink {
  int active = 0, editing = 0, changed = 0;
  void ActiveChanged() override { ++active; }
  void EditingChanged() override { ++editing; }
  void DataSetChanged() override { ++changed; }
};

TMemoryDataSet* ThreeRecords(TMemoryDataSet& d) {
  d.Records = {"a", "b", "c"};
  d.Open();
  return &d;
}

TEST(DataSet, OperationsMoveTheCursorAndTheState) {
  // Each step starts where the one before it left the data set, so a row added or moved changes
  // what the later rows must expect.
  struct Step {
    const char* what;
    void (TDataSet::*op)();
    int recNo;
    // The flags tell how the cursor came to its place, not just where it is: First gives bof on
    // record 0, yet after a cancelled insert or a delete the cursor is on record 0 with bof false.
    bool bof, eof;
    TDataSetState state;
    int count;
  } steps[] = {
      {"next", &TDataSet::Next, 1, false, false, dsBrowse, 3},
      {"last", &TDataSet::Last, 2, false, true, dsBrowse, 3},
      {"next on the last", &TDataSet::Next, 2, false, true, dsBrowse, 3},
      {"prior", &TDataSet::Prior, 1, false, false, dsBrowse, 3},
      {"first", &TDataSet::First, 0, true, false, dsBrowse, 3},
      {"prior on the first", &TDataSet::Prior, 0, true, false, dsBrowse, 3},
      {"insert", &TDataSet::Insert, 0, false, false, dsInsert, 4},
      {"cancel drops the new record", &TDataSet::Cancel, 0, false, false, dsBrowse, 3},
      {"append", &TDataSet::Append, 3, false, false, dsInsert, 4},
      {"post keeps it", &TDataSet::Post, 3, false, false, dsBrowse, 4},
      {"edit", &TDataSet::Edit, 3, false, false, dsEdit, 4},
      {"moving posts", &TDataSet::First, 0, true, false, dsBrowse, 4},
      {"delete", &TDataSet::Delete, 0, false, false, dsBrowse, 3},
      {"refresh", &TDataSet::Refresh, 0, false, false, dsBrowse, 3},
  };
  TMemoryDataSet d(nullptr);
  ThreeRecords(d);
  EXPECT_TRUE(d.Bof());
  EXPECT_FALSE(d.Eof());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    (d.*s.op)();
    EXPECT_EQ(d.RecNo(), s.recNo);
    EXPECT_EQ(d.Bof(), s.bof);
    EXPECT_EQ(d.Eof(), s.eof);
    EXPECT_EQ(d.State(), s.state);
    EXPECT_EQ(d.RecordCount(), s.count);
  }
  // What was edited is kept by Post and dropped by Cancel.
  d.Edit();
  // The steps end with the cursor on record 0, so Post writes this text to Records[0].
  d.Buffer = "x";
  d.Post();
  EXPECT_EQ(d.Records[0], "x");
  d.Edit();
  d.Buffer = "y";
  d.Cancel();
  EXPECT_EQ(d.Records[0], "x");
  // Deleting the last records ends on an empty set: both ends at once.
  while (!d.IsEmpty()) d.Delete();
  EXPECT_TRUE(d.Bof());
  EXPECT_TRUE(d.Eof());
  // With no record left there is no position, and 0 would name the first record.
  EXPECT_EQ(d.RecNo(), -1);
}

TEST(DataSet, RefusedOperationsRaiseAndBeforeHandlersCanStopThem) {
  TMemoryDataSet d(nullptr);
  // The cases share one data set and lean on their order: the second opens it, the third needs it
  // still empty, the fourth gives it a record and makes it read-only, and the fifth relies on
  // that.
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {"closed", [&] { d.Next(); }, "Cannot perform this operation on a closed dataset"},
      {"post outside editing", [&] { d.Open(); d.Post(); }, "Dataset not in edit or insert mode"},
      {"delete on empty", [&] { d.Delete(); }, "Cannot perform this operation on an empty dataset"},
      {"edit read-only", [&] { d.Records = {"a"}; d.SetReadOnly(true); d.Edit(); }, "Cannot modify a read-only dataset"},
      {"append read-only", [&] { d.Append(); }, "Cannot modify a read-only dataset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.op();
      // Records the failure without leaving the loop, so the later cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  d.SetReadOnly(false);
  std::vector<std::string> order;
  d.BeforePost = [&](TDataSet*) { order.push_back("before"); };
  d.AfterPost = [&](TDataSet*) { order.push_back("after"); };
  // Abort raises EAbort inside Delete before the record is removed; the exception reaches the
  // caller and the count stays 1.
  d.BeforeDelete = [](TDataSet*) { Abort(); };
  d.First();
  d.Edit();
  d.Post();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "after"}));
  EXPECT_THROW(d.Delete(), EAbort);
  EXPECT_EQ(d.RecordCount(), 1);
}

TEST(DataSet, LinksHearOpeningEditingAndChanges) {
  TMemoryDataSet d(nullptr);
  d.Records = {"a", "b"};
  TDataSource source(nullptr);
  CountingLink link;
  link.SetDataSource(&source);
  EXPECT_FALSE(link.Active());
  source.SetDataSet(&d);
  EXPECT_EQ(link.active, 1);  // the source took a data set
  d.Open();
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.active, 2);
  d.Next();
  EXPECT_EQ(link.changed, 1);
  d.Edit();
  EXPECT_TRUE(link.Editing());
  EXPECT_EQ(link.editing, 1);
  d.Post();
  EXPECT_FALSE(link.Editing());
  EXPECT_EQ(link.editing, 2);
  // Next brought the first change, and Edit and Post together add just one more, while each of
  // those two sends its own editing notice.
  EXPECT_EQ(link.changed, 2);
  // Disabling the source makes the link inactive although the data set stays open.
  source.SetEnabled(false);
  EXPECT_FALSE(link.Active());
  source.SetEnabled(true);
  {
    // A data set freed under its source leaves nothing behind.
    auto* gone = new TMemoryDataSet(nullptr);
    gone->Open();
    source.SetDataSet(gone);
    EXPECT_TRUE(link.Active());
    delete gone;
    EXPECT_EQ(source.GetDataSet(), nullptr);
    EXPECT_FALSE(link.Active());
  }
  link.SetDataSource(nullptr);
  // Read after the link has left, so a notice sent by the leaving itself would not count against
  // the check below.
  int before = link.active;
  source.SetDataSet(&d);
  EXPECT_EQ(link.active, before);  // a link that left hears nothing
}

}  // namespace
