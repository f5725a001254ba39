// The printer: pages drawn in vectors into a PDF document, queued as one job at the end.
#include "platform/forms/Printers.h"

#include <cairo-pdf.h>
#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"

namespace {

constexpr int kA4Width = 21000, kA4Length = 29700;  // hundredths of a millimetre

int HundredthsToPixels(int v) { return int((long long)v * TPrinter::kDpi * 2 / 2540 + 1) / 2; }

struct TMediaSize {
  int width = 0, length = 0;  // hundredths of a millimetre
};

// A medium by its name: PWG ("iso_a4_210x297mm"), legacy IPP ("iso-a4") or PPD ("A4").
TMediaSize NamedMedia(const char* name) {
  const pwg_media_t* m = name ? pwgMediaForPWG(name) : nullptr;
  if (!m && name) m = pwgMediaForLegacy(name);
  if (!m && name) m = pwgMediaForPPD(name);
  return m ? TMediaSize{m->width, m->length} : TMediaSize{};
}

// The medium a print to the queue gets: the one the user chose for it (lpoptions), else the queue's
// own default from its destination information (media-default, else the size of media-col-default).
// cupsGetDestMediaDefault is not asked: it answers the locale's Letter for a queue whose default is A4.
TMediaSize DestMedia(cups_dest_t* d) {
  TMediaSize size = NamedMedia(cupsGetOption(CUPS_MEDIA, d->num_options, d->options));
  if (size.width > 0) return size;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d);
  if (!info) return size;
  if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, info, CUPS_MEDIA))
    size = NamedMedia(ippGetString(a, 0, nullptr));
  if (size.width <= 0)
    if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, info, "media-col"))
      if (ipp_t* col = ippGetCollection(a, 0))
        if (ipp_t* dims = ippGetCollection(ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION), 0))
          size = TMediaSize{ippGetInteger(ippFindAttribute(dims, "x-dimension", IPP_TAG_INTEGER), 0),
                            ippGetInteger(ippFindAttribute(dims, "y-dimension", IPP_TAG_INTEGER), 0)};
  cupsFreeDestInfo(info);
  return size;
}

class CupsSpooler : public TPrintSpooler {
 public:
  std::vector<std::string> Printers() override {
    std::vector<std::string> names;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i)
      if (!dests[i].instance) names.emplace_back(dests[i].name);
    cupsFreeDests(n, dests);
    return names;
  }
  std::string DefaultPrinter() override {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests);
    std::string name = d ? d->name : "";
    cupsFreeDests(n, dests);
    return name;
  }
  bool DefaultMedia(const std::string& printer, int& width, int& length) override {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* d = cupsGetDest(printer.c_str(), nullptr, n, dests);
    bool ok = false;
    if (d) {
      const TMediaSize size = DestMedia(d);
      if (size.width > 0 && size.length > 0) {
        width = size.width;
        length = size.length;
        ok = true;
      }
    }
    cupsFreeDests(n, dests);
    return ok;
  }
  int Submit(const std::string& printer, const std::string& pdfFile, const std::string& jobName,
             std::string& error) override {
    int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), pdfFile.c_str(), jobName.c_str(), 0, nullptr);
    if (job <= 0) error = cupsLastErrorString() ? cupsLastErrorString() : "";
    return job;
  }
};

std::unique_ptr<TPrinter>& ThePrinter() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

}  // namespace

std::unique_ptr<TPrintSpooler> CreateSystemSpooler() { return std::make_unique<CupsSpooler>(); }

TPrinter::TPrinter() : TPrinter(CreateSystemSpooler()) {}

TPrinter::TPrinter(std::unique_ptr<TPrintSpooler> spooler)
    : FSpooler(std::move(spooler)), FCanvas(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter() {
  if (FPrinting) Abort();
  FreePage();
}

const std::vector<std::string>& TPrinter::Printers() {
  if (!FPrintersRead) {
    FPrinters = FSpooler->Printers();
    FPrintersRead = true;
  }
  return FPrinters;
}

int TPrinter::PrinterIndex() {
  if (FPrinterIndex == -2) {
    const auto& list = Printers();
    std::string def = FSpooler->DefaultPrinter();
    auto it = std::find(list.begin(), list.end(), def);
    FPrinterIndex = it != list.end() ? int(it - list.begin()) : list.empty() ? -1 : 0;
  }
  return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(int Value) {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (Value < -1 || Value >= int(Printers().size())) throw EPrinter("Printer selected is not valid");
  FPrinterIndex = Value == -1 ? -2 : Value;
  FMediaRead = false;
  FreePage();
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (FOrientation == Value) return;
  if (FPrinting) throw EPrinter("Printing in progress");
  FOrientation = Value;
  FreePage();
}

TPrinter::PageSize TPrinter::Media() {
  if (FMediaRead) return FMedia;
  PageSize s{kA4Width, kA4Length};
  int index = PrinterIndex();
  int w = 0, l = 0;
  if (index >= 0 && FSpooler->DefaultMedia(Printers()[index], w, l) && w > 0 && l > 0 && w <= 200000 && l <= 200000)
    s = PageSize{w, l};
  FMedia = s;
  FMediaRead = true;
  return s;
}

void TPrinter::MakePage() {
  if (FDC) return;
  // Until a document begins the canvas draws nowhere; it measures text all the same.
  FIdle = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  FDC = CreateVectorDC(FIdle, PageWidth(), PageHeight());
  if (!FDC) {
    cairo_surface_destroy(FIdle);
    FIdle = nullptr;
    throw EPrinter("Out of memory for the printer page");
  }
  SetDCResolution(FDC, kDpi, kDpi);
  FCanvas->SetHandle(FDC);
  // Point sizes on the page map at the printer's resolution (fonts assigned to it keep their points).
  FCanvas->Font()->SetPixelsPerInch(kDpi);
}

void TPrinter::FreePage() {
  if (!FDC) return;
  FCanvas->SetHandle(nullptr);
  DestroySurfaceDC(FDC);
  FDC = nullptr;
  cairo_surface_destroy(FIdle);
  FIdle = nullptr;
}

HDC TPrinter::Handle() {
  MakePage();
  return FDC;
}

TPrinter::PageSize TPrinter::PagePixels() {
  const PageSize s = Media();
  PageSize px{HundredthsToPixels(s.width), HundredthsToPixels(s.height)};
  if (FOrientation == poLandscape) std::swap(px.width, px.height);
  return px;
}

int TPrinter::PageWidth() { return PagePixels().width; }
int TPrinter::PageHeight() { return PagePixels().height; }

int TPrinter::DeviceCapabilities(int Capability) {
  // Our pages turn text as the screen does: landscape is portrait turned by 270 degrees.
  return Capability == DC_ORIENTATION ? 270 : 0;
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (FOutputFile.empty() && PrinterIndex() < 0) throw EPrinter("There is no default printer currently selected");
  FreePage();
  MakePage();
  std::string file = FOutputFile;
  if (file.empty()) {
    char name[] = "/tmp/rk4t-print-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) throw EPrinter("The print job cannot be written");
    close(fd);
    file = name;
  }
  // The page is drawn straight into the PDF: vectors, text as text, fonts embedded. Its user space
  // stays the canvas's 600 pixels per inch; the device scale turns them into points.
  const PageSize px = PagePixels();
  FDocument = cairo_pdf_surface_create(file.c_str(), px.width * 72.0 / kDpi, px.height * 72.0 / kDpi);
  if (cairo_surface_status(FDocument) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(FDocument);
    FDocument = nullptr;
    if (FOutputFile.empty()) std::remove(file.c_str());
    throw EPrinter("The print job cannot be written");
  }
  cairo_surface_set_device_scale(FDocument, 72.0 / kDpi, 72.0 / kDpi);
  cairo_pdf_surface_set_metadata(FDocument, CAIRO_PDF_METADATA_TITLE, AnsiToUtf8(FTitle).c_str());
  RetargetVectorDC(FDC, FDocument);
  FDocumentFile = file;
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  cairo_surface_show_page(FDocument);
  ++FPageNumber;
}

bool TPrinter::CloseDocument() {
  // The canvas lets go of the document before it is finished.
  RetargetVectorDC(FDC, FIdle);
  cairo_surface_finish(FDocument);
  const bool written = cairo_surface_status(FDocument) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(FDocument);
  FDocument = nullptr;
  FPrinting = false;
  return written;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  cairo_surface_show_page(FDocument);
  const bool written = CloseDocument();
  std::string file = std::move(FDocumentFile);
  if (!FOutputFile.empty()) {
    if (!written) throw EPrinter("The print job cannot be written");
    return;
  }
  std::string error;
  int job = written ? FSpooler->Submit(Printers()[PrinterIndex()], file, AnsiToUtf8(FTitle), error) : 0;
  std::remove(file.c_str());
  if (!written) throw EPrinter("The print job cannot be written");
  if (job <= 0) throw EPrinter("The printer refused the job: " + AnsiString(error.c_str()));
  FLastJob = job;
}

void TPrinter::Abort() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  CloseDocument();
  std::remove(FDocumentFile.c_str());
  FDocumentFile.clear();
  FAborted = true;
}

TPrinter* Printer() {
  if (!ThePrinter()) ThePrinter() = std::make_unique<TPrinter>();
  return ThePrinter().get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value) {
  std::swap(ThePrinter(), Value);
  return Value;
}
