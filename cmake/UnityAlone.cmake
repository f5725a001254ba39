# Sources that compile on their own instead of in a unity unit (cmake/Rk4t.cmake), each because it
# shares a name at file scope with another source of its target: a helper of the same name in an
# anonymous namespace, a type that a using-directive of another file makes ambiguous, or a system
# header that takes common names (X11's Window, Screen, Time). A file leaves the list once its clash
# is gone (the helper renamed or shared through a header). Files are named without their folder (in
# the comment), so that a file keeps its place here when it moves.
set(RK4T_UNITY_ALONE
  Protocol.cpp                       # link: TwoDigits
  Draw.cpp                           # platform/graphics: MapBox, also in Blit.cpp
  X11Selection.cpp                   # platform/winsys/sdl: X11 headers
  X11Wait.cpp                        # platform/winsys/sdl: X11 headers
  X11Dnd.cpp                         # platform/winsys/sdl: X11 headers
  X11Keyboard.cpp                    # platform/winsys/sdl: X11 headers
  UnitState.cpp                      # tools/unitsim: PutBE16
  AdvMenuMeasure.cpp                 # widgets/controls: kNotesBreak, also in AdvMenuItemPaint.cpp
  AdvProgressBar.cpp                 # widgets/controls: Round, TGaugeSettings of the status bar
  HtmlRoutines.cpp                   # widgets/drawing: ReplaceAllNoCase, also in HtmlEngine.cpp and HtmlMarkup.cpp
  AdvGridEditKinds.cpp               # widgets/grid: Retire, also in AdvGridEdit.cpp
  AdvToolBarLayout.cpp               # widgets/toolbar: At, also in four more toolbar sources
  AdvToolBarMDI.cpp                  # widgets/toolbar: InRect
  AdvToolBarMenu.cpp                 # widgets/toolbar: At
  AdvToolBarOverflow.cpp             # widgets/toolbar: At
  AdvToolBarPaint.cpp                # widgets/toolbar: Line, also in AdvToolBarButtonPaint.cpp
  AdvToolBarPagerFrame.cpp           # widgets/toolbar: kEmpty, also in AdvToolBarPager.cpp
  ToolBarStyleFile.cpp               # widgets/toolbar: a helper type named as another source's
  SensorConstCache.cpp               # windows: its own TMessage hides the class library's
  DailyArchiveTest.cpp               # tests/console: Measurement
  XScreenCapture.cpp                 # tests/e2e: X11 headers
  SdlFocusTest.cpp                   # tests/platform/winsys: X11 headers
  IniFilesTest.cpp                   # tests/platform/rtl: ReadOs
  AdvGlowButtonTest.cpp              # tests/widgets/controls: using namespace advglowbutton
  WideStringsCoreTest.cpp            # tests/widgets/editors: Items
  GridOfficeTest.cpp                 # tests/widgets/gridservices: Row
  GridSearchTest.cpp                 # tests/widgets/gridservices: Table, TCountingGrid
  AdvToolBarFormTest.cpp             # tests/widgets/toolbar: TVistaBackground under using namespace advtoolbar
  OverflowShowcaseTest.cpp           # tests/widgets/toolbar: ScreenPicture
  PagerFormShowcaseTest.cpp          # tests/widgets/toolbar: TVistaBackground under using namespace advtoolbar
  PagerKeyTipsTest.cpp               # tests/widgets/toolbar: TAdvShapeButton
)
