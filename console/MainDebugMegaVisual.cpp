// The page of volume bars: one bar per channel filled by the liquid volume as a share of the
// channel's full scale, with the volume and the percentage as texts.
#include <cmath>
#include <cstdio>
#include <limits>

#include "console/MainDebugMega.h"
#include "console/MeasurementRecord.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/NumberedComponents.h"
#include "windows/SensorConstCache.h"

namespace {

// Cell 4 of the channel constants: "Vo 100% объема" in litres.
constexpr int kFullVolumeCell = 4;
constexpr int kDefaultFullScale = 100;

}  // namespace

TAdvProgressBar* TMainForm::ChannelBar(int Channel) const {
  return Numbered<TAdvProgressBar>(this, "Channel", Channel + 1, "ProgressBar");
}
TLabel* TMainForm::PercentLabel(int Channel) const { return Numbered<TLabel>(this, "LabelPercent", Channel + 1); }
TLabel* TMainForm::VolumeLabel(int Channel) const { return Numbered<TLabel>(this, "LabelVolume", Channel + 1); }
TGroupBox* TMainForm::VisualBox(int Channel) const { return Numbered<TGroupBox>(this, "GroupBox", Channel + 1); }

void TMainForm::InitVisualBars() {
  // Each file that cannot be taken is a paragraph of one warning.
  StartupFilesWarning.clear();
  const auto tell = [this](const AnsiString& text) {
    StartupFilesWarning += (StartupFilesWarning.empty() ? "" : "\n\n") + text;
    // Also where a log of the run keeps it, as the settings' problems are.
    std::fprintf(stderr, "rk4t-console: %s\n", AnsiToOsName(text).c_str());
  };
  AnsiString problem;
  const bool table = ReadConnectionTable(&problem);
  if (!problem.empty()) tell(problem + ".\nДатчики не опрашиваются, шкалы объема каналов по умолчанию."_a);
  for (int c = 0; c < kChannelCount; ++c) {
    ChannelFullScale[c] = kDefaultFullScale;
    problem.clear();
    if (table && ReadChannelConst(SensorConstCache.PollEntry(c), &problem) == 1) {
      const auto litres = static_cast<std::uint32_t>(SensorConstCache.Int(kFullVolumeCell));
      ChannelFullScale[c] = static_cast<int>(litres / 1000u);
    }
    if (!problem.empty()) tell(problem + ".\nШкала объема канала "_a + IntToStr(c + 1) + " по умолчанию."_a);
  }
  for (int c = 0; c < kChannelCount; ++c) UpdateVisualBar(c, static_cast<float>(ChannelFullScale[c]), 0.0f);
  // Told from the loop, once the window is up.
  if (!StartupFilesWarning.empty() && FWarningTimer) FWarningTimer->SetEnabled(true);
}

void TMainForm::UpdateVisualBar(int Channel, float FullScale, float Volume) {
  if (Channel < 0 || Channel >= kChannelCount) return;
  if (FullScale == 0.0f) FullScale = 0.0001f;
  const float percent = Volume / (FullScale * 0.01f);
  // A percentage past 32 bits (a huge volume on a zero scale) shows the nearer 32-bit end.
  constexpr float kLimit = 2147483647.0f;
  int whole;
  if (std::isnan(percent)) whole = 0;
  else if (percent >= kLimit) whole = std::numeric_limits<int>::max();
  else if (percent <= -kLimit) whole = -std::numeric_limits<int>::max();
  else whole = static_cast<int>(std::trunc(percent));
  VolumeLabel(Channel)->SetCaption(GeneralText(Volume, 3, 3) + Utf8ToAnsi(" куб. м."));
  PercentLabel(Channel)->SetCaption(IntToStr(whole) + "%");
  ChannelBar(Channel)->SetPosition(whole);
}
