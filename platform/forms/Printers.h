#pragma once
// TPrinter: the class library's printer. Its canvas counts 600 pixels per inch and draws straight
// into a PDF document, in vectors: text stays text (selectable, its fonts embedded), lines and fills
// stay shapes, pictures go in as images. EndDoc hands the document to the print spooler as one job,
// or leaves it in a chosen file. Nothing reaches the spooler before EndDoc, so Abort discards the lot.
// Outside a document the canvas measures text but draws nowhere.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

RK4T_DECLARE_EXCEPTION(EPrinter, Exception);

RK4T_ENUM(TPrinterOrientation, poPortrait, poLandscape)

// Device capability: the angle by which landscape turns a portrait page.
constexpr int DC_ORIENTATION = 17;

// The print spooler as the printer sees it; tests and printer-less machines put their own in.
class TPrintSpooler {
 public:
  virtual ~TPrintSpooler() = default;
  virtual std::vector<std::string> Printers() = 0;
  virtual std::string DefaultPrinter() = 0;  // empty: none
  // Size of the printer's default media in hundredths of a millimetre; false when unknown. For CUPS:
  // the medium chosen for the queue with lpoptions, else the queue's own default (media-default).
  virtual bool DefaultMedia(const std::string& printer, int& width, int& length) = 0;
  // Queues the PDF file as one job; the job id, or 0 with `error` set.
  virtual int Submit(const std::string& printer, const std::string& pdfFile, const std::string& jobName,
                     std::string& error) = 0;
};

// The system's spooler (CUPS).
std::unique_ptr<TPrintSpooler> CreateSystemSpooler();

class TPrinter {
 public:
  static constexpr int kDpi = 600;

  TPrinter();  // on the system's spooler
  explicit TPrinter(std::unique_ptr<TPrintSpooler> spooler);
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  const std::vector<std::string>& Printers();
  int PrinterIndex();  // the default printer until one is chosen; -1 without printers
  void SetPrinterIndex(int Value);

  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);  // refused while printing
  AnsiString Title() const { return FTitle; }      // the job's name
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  // A file name writes the document there instead of printing it; empty prints.
  std::string OutputFile() const { return FOutputFile; }
  void SetOutputFile(const std::string& Value) { FOutputFile = Value; }

  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }

  TCanvas* Canvas() { return FCanvas.get(); }
  HDC Handle();  // the page's device context (made on demand)
  // The page in device pixels (with the orientation).
  int PageWidth();
  int PageHeight();
  int DeviceCapabilities(int Capability);
  int LastJobId() const { return FLastJob; }

 private:
  struct PageSize {
    int width, height;  // hundredths of a millimetre, portrait
  };
  PageSize Media();  // asked of the spooler once per chosen printer
  PageSize PagePixels();  // the page in device pixels, with the orientation
  void MakePage();
  void FreePage();
  bool CloseDocument();  // false when the document could not be written

  std::unique_ptr<TPrintSpooler> FSpooler;
  std::vector<std::string> FPrinters;
  bool FPrintersRead = false;
  int FPrinterIndex = -2;  // -2: not yet resolved
  bool FMediaRead = false;  // a spooler's answer takes a round trip: kept until another printer is chosen
  PageSize FMedia{0, 0};
  TPrinterOrientation FOrientation = poPortrait;
  AnsiString FTitle;
  std::string FOutputFile;
  std::unique_ptr<TCanvas> FCanvas;
  cairo_surface_t* FIdle = nullptr;      // what the canvas draws on outside a document
  cairo_surface_t* FDocument = nullptr;  // the PDF
  std::string FDocumentFile;
  HDC FDC = nullptr;
  bool FPrinting = false;
  bool FAborted = false;
  int FPageNumber = 0;
  int FLastJob = 0;
};

// The process's printer; SetPrinter replaces it (returning the old one).
TPrinter* Printer();
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value);
