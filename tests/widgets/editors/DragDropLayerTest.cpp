// The drag-and-drop layer in its two instances, the grid's (asgdd) and the edit's (adveddd): effect
// rules, the source's format enumerator and data, the drop routing, the drop source's answers, and
// whole drags through the window system's modal loop.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/editors/AdvEditDragDrop.h"
#include "widgets/gridservices/AsgDragDrop.h"

namespace {

// The system hands out the id at run time, so it cannot be a constant. Registering the same name
// again returns the id it already has, so repeated calls agree.
CLIPFORMAT RtfId() { return static_cast<CLIPFORMAT>(RegisterClipboardFormat("Rich Text Format")); }
CLIPFORMAT ColId() { return static_cast<CLIPFORMAT>(RegisterClipboardFormat("Grid Column")); }

// Restores both layers' rich-text switch, which is unit-wide.
class DragDropLayer : public ::testing::Test {
 protected:
  void TearDown() override {
    // The switch outlives a test. Left on, it would make a later test that expects rich text to be
    // refused see it accepted.
    asgdd::SetRTFAware(false);
    adveddd::SetRTFAware(false);
  }
};

TEST_F(DragDropLayer, EffectRules) {
  // In the grid, Ctrl gives copy even where the source allows just move; without Ctrl it is move
  // if allowed, otherwise copy, even for DROPEFFECT_NONE. The edit looks at Ctrl alone, so the
  // third row, with copy allowed and no Ctrl, gives copy in the grid and move in the edit.
  struct Case {
    bool ctrl;
    DWORD allowed, grid, edit;
  } cases[] = {
      {false, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {true, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {false, DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_MOVE},  // the edit does not ask the source
      {false, DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {true, DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {false, DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_MOVE},
  };
  for (const Case& c : cases) {
    TShiftState s;
    if (c.ctrl) s << ssCtrl;
    EXPECT_EQ(asgdd::StandardEffect(s, c.allowed), c.grid) << c.ctrl << " " << c.allowed;
    EXPECT_EQ(adveddd::StandardEffect(s), c.edit) << c.ctrl;
  }
}

TEST_F(DragDropLayer, FormatEnumeratorCountsClampsAndClones) {
  // The list has three formats, or four when col is true. Next delivers what is left and returns
  // S_OK only for a full count: with three formats, skipping 2 and asking for 2 fetches 1, returns
  // S_FALSE and leaves the position at 3.
  struct Case {
    bool col;
    ULONG skipFirst;
    ULONG ask;
    HRESULT next;
    ULONG fetched;
    ULONG posAfter;
  } cases[] = {
      {false, 0, 3, S_OK, 3, 3},  {false, 0, 5, S_FALSE, 3, 3}, {true, 0, 5, S_FALSE, 4, 4},
      {true, 2, 2, S_OK, 2, 4},   {false, 2, 2, S_FALSE, 1, 3}, {false, 3, 1, S_FALSE, 0, 3},
      {true, 1, 1, S_OK, 1, 2},
  };
  for (const Case& c : cases) {
    asgdd::TSourceEnumFormatEtc e(c.col);
    e.Skip(c.skipFirst);
    FORMATETC out[5];
    // Preset to a value no row expects, so that the row fetching 0 shows that Next wrote the count
    // even when it delivered nothing.
    ULONG fetched = 99;
    EXPECT_EQ(e.Next(c.ask, out, &fetched), c.next) << c.col << c.skipFirst << c.ask;
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(e.Position(), c.posAfter);
  }
  // The order counts as well as the content: each entry is compared by index, and the column
  // format has to be last because it is the one left out without a column.
  const std::vector<CLIPFORMAT> gridList{CF_TEXT, CF_UNICODETEXT, RtfId(), ColId()};
  asgdd::TSourceEnumFormatEtc e(true);
  FORMATETC out[4];
  // A null count pointer is accepted here even though more than one entry is asked for.
  ASSERT_EQ(e.Next(4, out, nullptr), S_OK);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].cfFormat, gridList[i]);
    EXPECT_EQ(out[i].tymed, TYMED_HGLOBAL);
    EXPECT_EQ(out[i].lindex, -1);
    EXPECT_EQ(out[i].dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(out[i].ptd, nullptr);
  }
  // Skip beyond the end clamps; Reset starts again; a clone goes on from the same place.
  EXPECT_EQ(e.Reset(), S_OK);
  EXPECT_EQ(e.Skip(1), S_OK);
  OlePtr<IEnumFORMATETC> clone;
  // The position is 1 after the Skip, so the clone's first entry is the second format,
  // CF_UNICODETEXT.
  ASSERT_EQ(e.Clone(&clone), S_OK);
  ASSERT_EQ(clone->Next(1, out, nullptr), S_OK);
  EXPECT_EQ(out[0].cfFormat, CF_UNICODETEXT);
  // The clone stands at 2 after its Next. Skipping 10 stops at the end, 4, and reports S_FALSE, so
  // the following Next has nothing to deliver.
  EXPECT_EQ(clone->Skip(10), S_FALSE);
  EXPECT_EQ(clone->Next(1, out, nullptr), S_FALSE);
  EXPECT_EQ(e.Next(1, out, nullptr), S_OK) << "the original kept its place";
  EXPECT_EQ(out[0].cfFormat, CF_UNICODETEXT);
  // The edit's list is always the three texts, even for an empty text.
  adveddd::TSourceEnumFormatEtc edit;
  ULONG fetched = 0;
  // Four are asked for and three exist, so the call reports S_FALSE although the three entries are
  // filled in.
  EXPECT_EQ(edit.Next(4, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(edit.Skip(5), S_FALSE);
  EXPECT_EQ(edit.Position(), 3u);
}

// The block GetData hands out, or the error.
struct Got {
  HRESULT hr;
  std::string bytes;
};
// Asks for one format and returns the whole block as a string, terminators included. On an error
// the bytes stay empty, so a row expecting an error also expects "".
Got GetBlock(IDataObject& d, CLIPFORMAT f, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT) {
  FORMATETC fe{f, nullptr, aspect, -1, tymed};
  STGMEDIUM m;
  HRESULT hr = d.GetData(&fe, &m);
  if (hr != S_OK) return {hr, {}};
  // Both calls have to agree: what GetData has just delivered, QueryGetData must not refuse.
  EXPECT_EQ(d.QueryGetData(&fe), S_OK);
  const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
  // The length comes from the block and not from a terminator, so zeros inside wide text and
  // column numbers are kept. The copy must be made before ReleaseStgMedium frees the block.
  std::string bytes(p, GlobalSize(m.hGlobal));
  ReleaseStgMedium(&m);
  return {hr, bytes};
}

TEST_F(DragDropLayer, QueryAndGetData) {
  using namespace std::string_literals;
  // The two sources differ on empty text: the grid's refuses it with DV_E_FORMATETC, the edit's
  // hands out a lone terminator. An empty rich text in an aware grid is likewise handed out as one
  // zero byte.
  struct Case {
    const char* what;
    bool edit, aware;
    const char* text;
    // The grid's column, with -1 for none; rows for the edit do not use it. Column 3 is delivered
    // as a four-byte little-endian integer, "\3\0\0\0".
    int col;
    const char* rtf;
    CLIPFORMAT format;
    // The medium has to be exactly TYMED_HGLOBAL: the row that adds another bit to it is refused,
    // although the global block is among those asked for.
    DWORD tymed, aspect;
    HRESULT hr;
    // Expected values with zeros use the s suffix, as a plain literal would end at the first zero.
    // Wide "ab" is six bytes: a, 0, b, 0 and a two-byte terminator.
    std::string bytes;
  } cases[] = {
      {"grid text", false, false, "ab", -1, "", CF_TEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "ab\0"s},
      {"grid wide", false, false, "ab", -1, "", CF_UNICODETEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "a\0b\0\0\0"s},
      {"grid empty text", false, false, "", 3, "", CF_TEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
      {"grid column", false, false, "", 3, "", ColId(), TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "\3\0\0\0"s},
      {"grid no column", false, false, "ab", -1, "", ColId(), TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
      {"grid rtf unaware", false, false, "ab", -1, "{r}", RtfId(), TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
      {"grid rtf aware", false, true, "ab", -1, "{r}", RtfId(), TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "{r}\0"s},
      {"grid empty rtf aware", false, true, "ab", -1, "", RtfId(), TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "\0"s},
      {"grid other medium", false, false, "ab", -1, "", CF_TEXT, TYMED_HGLOBAL | 2, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
      {"grid other aspect", false, false, "ab", -1, "", CF_TEXT, TYMED_HGLOBAL, 2, DV_E_FORMATETC, ""},
      {"grid other format", false, false, "ab", -1, "", CF_HDROP, TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
      {"edit empty text", true, false, "", -1, "", CF_TEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "\0"s},
      {"edit empty wide", true, false, "", -1, "", CF_UNICODETEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "\0\0"s},
      {"edit rtf aware", true, true, "", -1, "{r}", RtfId(), TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK, "{r}\0"s},
      {"edit rtf unaware", true, false, "x", -1, "{r}", RtfId(), TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
      {"edit no column", true, false, "x", -1, "", ColId(), TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC, ""},
  };
  for (const Case& c : cases) {
    // Set for every row, in both directions, so that no row depends on the one before it.
    asgdd::SetRTFAware(c.aware);
    adveddd::SetRTFAware(c.aware);
    OlePtr<IDataObject> d;
    if (c.edit) d = new adveddd::TSourceDataObject(c.text, c.rtf);
    else d = new asgdd::TSourceDataObject(c.text, c.col, c.rtf);
    Got g = GetBlock(*d, c.format, c.tymed, c.aspect);
    EXPECT_EQ(g.hr, c.hr) << c.what;
    EXPECT_EQ(g.bytes, c.bytes) << c.what;
  }
  OlePtr<IDataObject> d(new asgdd::TSourceDataObject("x", -1, ""));
  OlePtr<IEnumFORMATETC> e;
  EXPECT_EQ(d->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
  FORMATETC fe{CF_TEXT};
  STGMEDIUM m;
  EXPECT_EQ(d->GetDataHere(&fe, &m), DV_E_FORMATETC);
  EXPECT_EQ(d->SetData(&fe, &m, TRUE), DV_E_FORMATETC);
  FORMATETC canon;
  // A non-null pointer is planted first so that the check below proves the call cleared it. COM
  // expects ptd to be null on return even when the method is not implemented.
  canon.ptd = reinterpret_cast<DVTARGETDEVICE*>(&canon);
  EXPECT_EQ(d->GetCanonicalFormatEtc(&fe, &canon), E_NOTIMPL);
  EXPECT_EQ(canon.ptd, nullptr);
  DWORD conn = 0;
  EXPECT_EQ(d->DAdvise(&fe, 0, nullptr, &conn), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(d->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
}

// A dropped object with the blocks it is given, or without a format enumerator.
class FakeData : public TInterfacedObject, public IDataObject {
 public:
  // The map sorts by format id, and the enumerator lists the formats in that order whatever order
  // a test writes them in: CF_TEXT (1) before CF_HDROP (15), registered formats behind both.
  std::map<CLIPFORMAT, std::string> blocks;
  bool enumerates = true;
  HRESULT GetData(const FORMATETC* f, STGMEDIUM* m) override {
    // Only the format id is compared; medium and aspect are ignored. Once this test has passed the
    // key exists, so the operator[] below cannot add an empty entry to the map.
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    const std::string& b = blocks[f->cfFormat];
    // The new block passes to the caller, who has to release it. GHND makes it movable, which is
    // why its address has to come from GlobalLock.
    m->hGlobal = GlobalAlloc(GHND, b.size());
    if (!b.empty()) std::memcpy(GlobalLock(m->hGlobal), b.data(), b.size());
    m->tymed = TYMED_HGLOBAL;
    return S_OK;
  }
  HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(const FORMATETC* f) override { return blocks.count(f->cfFormat) ? S_OK : DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(const FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, OlePtr<IEnumFORMATETC>* out) override {
    if (!enumerates) return E_NOTIMPL;
    std::vector<FORMATETC> list;
    for (const auto& [f, b] : blocks) list.push_back(FORMATETC{f});
    *out = new List(list);
    return S_OK;
  }
  HRESULT DAdvise(const FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(OlePtr<IUnknown>*) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  class List : public TInterfacedObject, public IEnumFORMATETC {
   public:
    explicit List(std::vector<FORMATETC> l) : l_(std::move(l)) {}
    HRESULT Next(ULONG n, FORMATETC* out, ULONG* got) override {
      ULONG k = 0;
      while (k < n && pos_ < l_.size()) out[k++] = l_[pos_++];
      // The count may be null. A short delivery still fills the entries it has and is told apart
      // by S_FALSE.
      if (got) *got = k;
      return k == n ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG n) override {
      // The position may pass the end here; Next compares it with the size before reading and then
      // delivers nothing.
      pos_ += n;
      return S_OK;
    }
    HRESULT Reset() override {
      pos_ = 0;
      return S_OK;
    }
    HRESULT Clone(OlePtr<IEnumFORMATETC>*) override { return E_NOTIMPL; }

   private:
    std::vector<FORMATETC> l_;
    std::size_t pos_ = 0;
  };
};

// Builds a CF_HDROP block: the header, each name with its terminator, then one more zero that ends
// the list. For "a.csv" and "b" that is 6 + 2 + 1 = 9 bytes behind the header.
std::string HDrop(const std::vector<std::string>& names) {
  DROPFILES h;
  // The offset of the first name, counted from the start of the block.
  h.pFiles = sizeof h;
  std::string b(reinterpret_cast<const char*>(&h), sizeof h);
  for (const auto& n : names) b += n + '\0';
  return b + '\0';
}

// Records the handler calls in order in one string, so a test sees which handlers ran, with what,
// and that no others did. One template serves both layers because their targets declare the same
// four handlers.
template <class Base>
class RoutingTarget : public Base {
 public:
  std::string log;
  void DropText(POINT, const AnsiString& t) override { log += "text:" + t + " "; }
  void DropRTF(POINT, const AnsiString& t) override { log += "rtf:" + t + " "; }
  // No blank is added as in the other handlers: the list's text already ends each name with a line
  // break.
  void DropFiles(POINT, TStrings& f) override { log += "files:" + f.GetText(); }
  void DropCol(POINT, int c) override { log += "col:" + std::to_string(c) + " "; }
};

TEST_F(DragDropLayer, DropRouting) {
  using namespace std::string_literals;
  const std::string colBlock = "\7\0\0\0"s;
  // An accepted column takes the drop alone, although an empty text lies beside it; the edit has
  // no use for the column and gets that empty text, logged as "text: ". Aware rich text replaces
  // the plain text, whereas files are delivered in addition to it.
  struct Case {
    const char* what;
    bool aware, acceptCols;
    std::map<CLIPFORMAT, std::string> blocks;
    std::string grid, edit;
    DWORD gridEffect;
  } cases[] = {
      {"column only", false, true, {{CF_TEXT, "\0"s}, {ColId(), colBlock}}, "col:7 ", "text: ", DROPEFFECT_MOVE},
      {"column not accepted", false, false, {{ColId(), colBlock}}, "", "", DROPEFFECT_NONE},
      {"rich text aware", true, false, {{CF_TEXT, "t\0"s}, {RtfId(), "{r}\0"s}}, "rtf:{r} ", "rtf:{r} ", DROPEFFECT_MOVE},
      {"rich text unaware", false, false, {{CF_TEXT, "t\0"s}, {RtfId(), "{r}\0"s}}, "text:t ", "text:t ", DROPEFFECT_MOVE},
      {"rich text alone, unaware", false, false, {{RtfId(), "{r}\0"s}}, "", "", DROPEFFECT_NONE},
      {"text then files", false, false, {{CF_TEXT, "t\0"s}, {CF_HDROP, HDrop({"a.csv", "b"})}},
       "text:t files:a.csv\r\nb\r\n", "text:t files:a.csv\r\nb\r\n", DROPEFFECT_MOVE},
      {"not acceptable", false, false, {{CF_BITMAP, "x"}}, "", "", DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    asgdd::SetRTFAware(c.aware);
    adveddd::SetRTFAware(c.aware);
    OlePtr<FakeData> data(new FakeData);
    data->blocks = c.blocks;
    OlePtr<RoutingTarget<asgdd::TASGDropTarget>> grid(new RoutingTarget<asgdd::TASGDropTarget>);
    // Has to be set before DragEnter, whose effect already depends on it: a column that is not
    // accepted gives DROPEFFECT_NONE there.
    grid->FAcceptCols = c.acceptCols;
    DWORD e = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    grid->DragEnter(data.get(), MK_LBUTTON, POINT(), &e);
    EXPECT_EQ(e, c.gridEffect) << c.what;
    // The effect goes in as what the source allows and comes out as the target's answer, so it is
    // filled again before each call.
    e = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    grid->Drop(data.get(), 0, POINT(), &e);
    EXPECT_EQ(grid->log, c.grid) << c.what;
    EXPECT_EQ(e, c.gridEffect) << c.what;

    OlePtr<RoutingTarget<adveddd::TAEDropTarget>> edit(new RoutingTarget<adveddd::TAEDropTarget>);
    // Just copy is offered, yet the edit is expected to answer move, because it does not consult
    // the allowed effects.
    e = DROPEFFECT_COPY;
    edit->DragEnter(data.get(), MK_LBUTTON, POINT(), &e);
    e = DROPEFFECT_COPY;
    edit->Drop(data.get(), 0, POINT(), &e);
    EXPECT_EQ(edit->log, c.edit) << c.what;
    // An empty log means nothing was usable. A dropped empty text does not count as that, since it
    // still logs "text: ".
    EXPECT_EQ(e, c.edit.empty() ? DROPEFFECT_NONE : DROPEFFECT_MOVE) << c.what;
  }
  // The formats found on drag enter, as the grid's move handler gets them.
  OlePtr<FakeData> data(new FakeData);
  data->blocks = {{CF_TEXT, "t\0"s}, {CF_HDROP, HDrop({"a"})}};
  OlePtr<asgdd::TASGDropTarget> t(new asgdd::TASGDropTarget);
  DWORD e = DROPEFFECT_COPY;
  t->DragEnter(data.get(), 0, POINT(), &e);
  EXPECT_EQ(t->FFormats, (asgdd::TDropFormats{dragdrop::dfText, dragdrop::dfFile}));
}

TEST_F(DragDropLayer, AnObjectWithoutFormatEnumeratorFailsTheAssertion) {
  OlePtr<FakeData> data(new FakeData);
  data->enumerates = false;
  OlePtr<asgdd::TASGDropTarget> grid(new asgdd::TASGDropTarget);
  OlePtr<adveddd::TAEDropTarget> edit(new adveddd::TAEDropTarget);
  DWORD e = DROPEFFECT_COPY;
  // Both targets are driven through the common interface, so one loop checks that they raise the
  // same message.
  for (IDropTarget* t : {static_cast<IDropTarget*>(grid.get()), static_cast<IDropTarget*>(edit.get())}) {
    // Caught by hand instead of with a macro so that the message can be compared too; an exception
    // of another type would leave the loop and fail the test.
    try {
      t->DragEnter(data.get(), 0, POINT(), &e);
      ADD_FAILURE() << "no exception";
    } catch (const EAssertionFailed& ex) {
      EXPECT_EQ(std::string(ex.what()), "Cannot get the format enumerator");
    }
  }
}

TEST_F(DragDropLayer, DragOverAllowsByTheEffectInTheGridAndAlwaysInTheEdit) {
  using namespace std::string_literals;
  OlePtr<FakeData> unusable(new FakeData);
  unusable->blocks = {{CF_BITMAP, "x"}};
  // Keeps the Allow value it was handed before changing it, so the layer's proposal and the
  // handler's veto can be checked apart.
  struct GridMove : asgdd::TASGDropTarget {
    int moves = 0;
    bool allowIn = false, refuse = false;
    void DragMouseMove(POINT, bool& Allow, asgdd::TDropFormats) override {
      ++moves;
      allowIn = Allow;
      if (refuse) Allow = false;
    }
  };
  struct EditMove : adveddd::TAEDropTarget {
    bool allowIn = false;
    void DragMouseMove(POINT, bool& Allow) override { allowIn = Allow; }  // leaves Allow alone
  };
  OlePtr<GridMove> g(new GridMove);
  DWORD e = DROPEFFECT_COPY;
  g->DragEnter(unusable.get(), 0, POINT(), &e);
  e = DROPEFFECT_COPY;
  // DragOver is given no data object, so it works from what DragEnter found; the two have to be
  // called in this order.
  g->DragOver(0, POINT(), &e);
  EXPECT_FALSE(g->allowIn);
  EXPECT_EQ(e, DROPEFFECT_NONE);
  OlePtr<EditMove> ed(new EditMove);
  e = DROPEFFECT_COPY;
  ed->DragEnter(unusable.get(), 0, POINT(), &e);
  e = DROPEFFECT_COPY;
  ed->DragOver(0, POINT(), &e);
  // The edit's handler is told the drag is allowed even when nothing in it is usable. Leaving
  // Allow true does not bring an effect back, as the next check shows.
  EXPECT_TRUE(ed->allowIn);
  EXPECT_EQ(e, DROPEFFECT_NONE) << "an unusable drag stays without effect";
  // A usable text over the grid, refused by the handler.
  OlePtr<FakeData> text(new FakeData);
  text->blocks = {{CF_TEXT, "t\0"s}};
  g->refuse = true;
  e = DROPEFFECT_COPY;
  g->DragEnter(text.get(), MK_CONTROL, POINT(), &e);
  EXPECT_EQ(e, DROPEFFECT_COPY);
  e = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Without Ctrl and with both effects allowed the answer would be move. The handler is handed
  // Allow as true, sets it to false, and that alone turns the effect into none.
  g->DragOver(0, POINT(), &e);
  EXPECT_TRUE(g->allowIn);
  EXPECT_EQ(e, DROPEFFECT_NONE);
}

TEST_F(DragDropLayer, DropSourceAnswers) {
  struct Hooked : asgdd::TASGDropSource {
    std::string log;
    void DragDropStop() override { log += "stop "; }
    void QueryDrag() override { log += "query "; }
    void CurrentEffect(DWORD e) override { log += "effect" + std::to_string(e) + " "; }
  };
  // Esc is tested before the button, so it cancels even when the button is already up. A released
  // left button means drop, and only then does DragDropStop run, ahead of QueryDrag. While the
  // button is held the drag goes on, whatever other keys are down.
  struct Case {
    BOOL esc;
    DWORD keys;
    HRESULT result;
    const char* log;
  } cases[] = {
      {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL, "query "},
      {TRUE, 0, DRAGDROP_S_CANCEL, "query "},
      {FALSE, 0, DRAGDROP_S_DROP, "stop query "},
      {FALSE, MK_LBUTTON | MK_CONTROL, S_OK, "query "},
  };
  for (const Case& c : cases) {
    OlePtr<Hooked> s(new Hooked);
    EXPECT_EQ(s->QueryContinueDrag(c.esc, c.keys), c.result);
    EXPECT_EQ(s->log, c.log);
    OlePtr<adveddd::TAEDropSource> plain(new adveddd::TAEDropSource);
    // The edit's source has to give the same answers as the grid's for every row.
    EXPECT_EQ(plain->QueryContinueDrag(c.esc, c.keys), c.result);
  }
  OlePtr<Hooked> s(new Hooked);
  EXPECT_EQ(s->GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
  // NoAccept follows the latest feedback: none sets it, and the copy effect below clears it again.
  EXPECT_TRUE(s->NoAccept());
  EXPECT_EQ(s->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_FALSE(s->NoAccept());
  EXPECT_EQ(s->log, "effect0 effect1 ");
}

TEST(DroppedBlockReaders, StayInsideTheirBlocks) {
  using namespace std::string_literals;
  // The size bounds the text, so a block without a terminator is read up to its end and no
  // further. If a zero comes earlier, as in the next line, the text stops there.
  EXPECT_EQ(dragdrop::TextOfBlock("abc", 2), "ab");
  EXPECT_EQ(dragdrop::TextOfBlock("a\0c", 3), "a");
  // Three bytes are too few for an integer, which gives -1, the value that stands for no column.
  // Four bytes are read with the lowest first: 1 + 1 * 256 = 257.
  EXPECT_EQ(dragdrop::IntOfBlock("\1\0\0", 3), -1);
  EXPECT_EQ(dragdrop::IntOfBlock("\1\1\0\0", 4), 257);
  std::string ok = HDrop({"a.csv", "b"});
  EXPECT_EQ(dragdrop::FilesOfBlock(ok.data(), ok.size()), (std::vector<AnsiString>{"a.csv", "b"}));
  std::string cut = ok.substr(0, ok.size() - 3);  // "b" and both ends gone
  // The list may end with the block instead of with the closing zero; the names complete up to
  // there are kept.
  EXPECT_EQ(dragdrop::FilesOfBlock(cut.data(), cut.size()), (std::vector<AnsiString>{"a.csv"}));
  DROPFILES bad;
  // The names would start far behind the end of the block, so the result is an empty list.
  bad.pFiles = 1000;
  std::string far(reinterpret_cast<const char*>(&bad), sizeof bad);
  EXPECT_TRUE(dragdrop::FilesOfBlock(far.data(), far.size()).empty());
  DROPFILES wide;
  wide.pFiles = sizeof wide;
  wide.fWide = TRUE;
  std::string w(reinterpret_cast<const char*>(&wide), sizeof wide);
  w += "\x11\x04x\0\0\0"s;  // "Бx", then an odd byte left over
  w += "y";
  // U+0411, stored as the bytes 11 04, becomes C1 in the Cyrillic code page 1251. The single byte
  // at the end cannot form a 16-bit unit and is dropped.
  EXPECT_EQ(dragdrop::FilesOfBlock(w.data(), w.size()), (std::vector<AnsiString>{"\xC1x"}));
}

// Whole drags through the window system's loop.
class LayerDrag : public DragDropLayer {
 protected:
  void SetUp() override {
    // A fresh backend for every test, put in place before OLE is started and the window is made.
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    OleInitialize(nullptr);
    // The static runs the lambda once per process, since registering a class name a second time
    // fails.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "LayerDragWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    // A popup without a border at the origin, so client and screen points are the same and (500,
    // 500) lies outside it.
    window = CreateWindowEx(0, "LayerDragWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
  }
  void TearDown() override {
    winsys::Reset();
    OleUninitialize();
    // This override replaces the base's, so the rich-text switches are reset only if it is called
    // here.
    DragDropLayer::TearDown();
  }
  HWND window = nullptr;
};

TEST_F(LayerDrag, EscCancelsWithoutDragDropStopAndAnUnacceptedDropIsACancel) {
  struct Hooked : asgdd::TASGDropSource {
    int stops = 0, queries = 0;
    void DragDropStop() override { ++stops; }
    void QueryDrag() override { ++queries; }
  };
  OlePtr<RoutingTarget<asgdd::TASGDropTarget>> target(new RoutingTarget<asgdd::TASGDropTarget>);
  ASSERT_EQ(RegisterDragDrop(window, target.get()), S_OK);
  auto* headless = winsys::Headless();
  // The button has to be down before the drag starts: the source takes a missing MK_LBUTTON as the
  // drop.
  winsys::headless::MouseDown(window, POINT(10, 10));
  // Input is queued in advance because the call that starts the drag returns only when the drag is
  // over; its modal loop works the queue off meanwhile.
  headless->QueueInput([] { winsys::MouseMove(POINT(20, 20)); });
  headless->QueueInput([] { winsys::KeyEvent(VK_ESCAPE, true, false); });
  OlePtr<Hooked> source(new Hooked);
  DWORD effect = 99;
  EXPECT_EQ(asgdd::StartTextDoDragDrop(source.get(), "abc", "", DROPEFFECT_COPY | DROPEFFECT_MOVE, effect),
            DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->stops, 0);
  // The source is asked repeatedly during the drag; how often is left open, so the test asks for
  // more than one query and not an exact number.
  EXPECT_GT(source->queries, 1);
  EXPECT_EQ(target->log, "");
  // Lets Esc go again so that it is not still held when the next drag begins.
  winsys::KeyEvent(VK_ESCAPE, false, false);

  // The edit's drag of a text onto a window nobody registered ends as a cancel.
  winsys::headless::MouseDown(window, POINT(10, 10));
  headless->QueueInput([] { winsys::MouseMove(POINT(500, 500)); });
  headless->QueueInput([] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(500, 500)); });
  EXPECT_EQ(adveddd::StartTextDoDragDrop("abc", "", DROPEFFECT_COPY | DROPEFFECT_MOVE, effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  // A column drag reaches the target's column handler only.
  target->FAcceptCols = true;
  winsys::headless::MouseDown(window, POINT(10, 10));
  headless->QueueInput([] { winsys::MouseMove(POINT(30, 30)); });
  headless->QueueInput([] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(30, 30)); });
  OlePtr<Hooked> colSource(new Hooked);
  // Both effects are allowed and Ctrl is up, so the grid's rule picks move, which comes back
  // through effect.
  EXPECT_EQ(asgdd::StartColDoDragDrop(colSource.get(), 4, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(colSource->stops, 1);
  // The log has been empty since the cancelled drag, so this also shows that no text or file
  // handler was called.
  EXPECT_EQ(target->log, "col:4 ");
}

}  // namespace
