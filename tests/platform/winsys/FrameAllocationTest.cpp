// An idle program's animation (a status lamp repainted a few times a second, the loop waiting in
// between) touches as little memory as it can: once its lists have grown, presenting the repainted
// rectangle and the loop's wait allocate nothing. Allocations are counted by this program's own
// operator new, so the suite has an executable of its own.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "WinSysFixture.h"
#include "platform/graphics/Gdi.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class FrameAllocations : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    ASSERT_EQ(pipe(pipe_), 0);
    winsys::AddWakeDescriptor(pipe_[0]);  // a silent serial port's place: the wait covers it
    top_ = Top(0, 0, 300, 40);
    lamp_ = Child(top_, 200, 10, 20, 20);
    winsys::Flush();
  }
  void TearDown() override {
    winsys::RemoveWakeDescriptor(pipe_[0]);
    close(pipe_[0]);
    close(pipe_[1]);
    WinSysTest::TearDown();
  }
  // One frame of the lamp: its square drawn in the next colour through a DC on it.
  void Blink() {
    HDC dc = GetDC(lamp_);
    HBRUSH b = CreateSolidBrush(++frame_ % 2 ? RGB(0, 192, 0) : RGB(96, 96, 96));
    RECT r(0, 0, 20, 20);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(lamp_, dc);
  }
  int pipe_[2] = {-1, -1};
  HWND top_ = nullptr, lamp_ = nullptr;
  int frame_ = 0;
};

TEST_F(FrameAllocations, PresentingALampFrameAndWaitingForTheNextAllocateNothing) {
  const UINT_PTR timer = SetTimer(top_, 1, 300, nullptr);
  const auto* native = winsys::Headless()->Native(top_);
  // The first frames grow the lists.
  for (int i = 0; i < 3; ++i) {
    Blink();
    winsys::Flush();
  }
  for (int i = 0; i < 5; ++i) {
    Blink();
    const int presents = native->presents;
    const long before = gAllocations;
    winsys::Flush();  // the lamp's rectangle presented
    WaitMessage();    // until the timer is due
    EXPECT_EQ(gAllocations - before, 0) << "frame " << i;
    EXPECT_EQ(native->presents, presents + 1);
    ASSERT_EQ(native->lastDirty.size(), 1u);
    EXPECT_EQ(native->lastDirty[0], RECT(200, 10, 220, 30)) << "only the lamp's square";
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  KillTimer(top_, timer);
}

}  // namespace
