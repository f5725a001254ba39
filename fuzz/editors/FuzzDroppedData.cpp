// What a drop hands the grid and the edit: a CF_HDROP file list, a text block (8-bit or Unicode), a
// column integer or a rich text, read through the drop layer's reader. Whatever the block holds,
// nothing is read past it and the names and texts come back without zero bytes.
// Input: the kind in the first byte (0 files, 1 text, 2 column, 3 rich text; with bit 16 a kind 1
// block is the Unicode text), then the block. With bit 8 set the rest is what another program's drag
// offers instead: its type list (one name a line, ended by an empty line), then the data it hands
// over for them, one chunk per type split at byte 1. Its texts arrive with CR LF line ends only, its
// files as names without zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/Ole.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/gridservices/AsgDragDrop.h"

namespace {

// A dropped object holding one block.
class OneBlock : public TInterfacedObject, public IDataObject {
 public:
  OneBlock(CLIPFORMAT Format, std::string Bytes) : format_(Format), bytes_(std::move(Bytes)) {}
  HRESULT GetData(const FORMATETC* f, STGMEDIUM* m) override {
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    m->hGlobal = GlobalAlloc(GHND, bytes_.size());
    if (!bytes_.empty()) std::memcpy(GlobalLock(m->hGlobal), bytes_.data(), bytes_.size());
    m->tymed = TYMED_HGLOBAL;
    return S_OK;
  }
  HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(const FORMATETC* f) override { return f->cfFormat == format_ ? S_OK : DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(const FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, OlePtr<IEnumFORMATETC>* out) override {
    *out = new Enum(format_);
    return S_OK;
  }
  HRESULT DAdvise(const FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(OlePtr<IUnknown>*) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  class Enum : public TInterfacedObject, public IEnumFORMATETC {
   public:
    explicit Enum(CLIPFORMAT f) : f_(f) {}
    HRESULT Next(ULONG n, FORMATETC* out, ULONG* got) override {
      ULONG k = 0;
      if (n > 0 && !done_) {
        out[0] = FORMATETC{f_};
        done_ = true;
        k = 1;
      }
      if (got) *got = k;
      return k == n ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return S_FALSE; }
    HRESULT Reset() override {
      done_ = false;
      return S_OK;
    }
    HRESULT Clone(OlePtr<IEnumFORMATETC>*) override { return E_NOTIMPL; }

   private:
    CLIPFORMAT f_;
    bool done_ = false;
  };
  CLIPFORMAT format_;
  std::string bytes_;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// Another program's offer: the types it names and the chunk each one hands over.
class PeerOffer : public winsys::DesktopOffer {
 public:
  explicit PeerOffer(const std::string& input) {
    std::size_t pos = 0;
    for (;;) {
      const std::size_t end = input.find('\n', pos);
      if (end == std::string::npos || end == pos) {
        pos = end == std::string::npos ? input.size() : end + 1;
        break;
      }
      types_.push_back(input.substr(pos, end - pos));
      pos = end + 1;
    }
    for (std::size_t k = 0; k < types_.size(); ++k) {
      const std::size_t end = std::min(input.find('\x01', pos), input.size());
      chunks_.push_back(input.substr(std::min(pos, input.size()), end - std::min(pos, input.size())));
      pos = end + 1;
    }
  }
  std::vector<std::string> Targets() const override { return types_; }
  std::optional<std::string> Fetch(const std::string& target) override {
    for (std::size_t k = 0; k < types_.size(); ++k)
      if (types_[k] == target) return chunks_[k];
    return std::nullopt;
  }

 private:
  std::vector<std::string> types_, chunks_;
};

void CheckCrLf(const AnsiString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') Check(i + 1 < text.size() && text[i + 1] == '\n');
    if (text[i] == '\n') Check(i > 0 && text[i - 1] == '\r');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string block(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CLIPFORMAT formats[] = {CF_HDROP, CF_TEXT, asgdd::Unit().ColFormat(), asgdd::Unit().RTFFormat()};
  const CLIPFORMAT format = (data[0] & 3) == 1 && (data[0] & 16) ? CLIPFORMAT(CF_UNICODETEXT) : formats[data[0] & 3];
  asgdd::SetRTFAware(data[0] & 4);
  const bool peer = data[0] & 8;
  OlePtr<IDataObject> object = peer ? winsys::CreateDesktopDragData(std::make_shared<PeerOffer>(block))
                                    : OlePtr<IDataObject>(new OneBlock(format, block));
  asgdd::TEnumFormats reader(object.get());
  if (reader.HasFile()) {
    TStringList files;
    reader.SomeFiles(files);
    for (int i = 0; i < files.Count(); ++i) {
      Check(!files[i].empty());
      Check(files[i].find('\0') == AnsiString::npos);
    }
  }
  const AnsiString text = reader.Text(), rtf = reader.RTF();
  // A peer's line ends may each grow by a CR.
  const std::size_t most = peer ? 2 * block.size() : block.size();
  Check(text.size() <= most && rtf.size() <= block.size());
  Check(text.find('\0') == AnsiString::npos);
  const int col = reader.Col();
  Check(peer || format == formats[2] || col == -1);
  if (peer) CheckCrLf(text);
  const WideString unicode = reader.UnicodeText();
  Check(unicode.find(u'\0') == WideString::npos);
  Check(peer ? unicode.size() <= most : unicode.size() <= block.size() / 2);
  if (peer) CheckCrLf(WideToAnsi(unicode));
  // A target takes the drop whatever it carries.
  OlePtr<asgdd::TASGDropTarget> target(new asgdd::TASGDropTarget);
  target->FAcceptCols = true;
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragEnter(object.get(), MK_LBUTTON, POINT(), &effect);
  target->DragOver(MK_LBUTTON, POINT(), &effect);
  target->Drop(object.get(), 0, POINT(), &effect);
  return 0;
}
