// Streamed sheets: JPEG sheets decoded a screen at a time around the view,
// with the kit's worker on a thread of its own and without one.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "kit/sdl/jpeg_sheet.h"
#include "sdl/sdl_test_support.h"

namespace {

// Sharp edges of colour everywhere, the cells' borders included: smooth
// upsampling of the chroma reads across them, so a part decoded without
// the pixels beside it would come out different there.
uint32_t Busy(int x, int y) {
  uint32_t h = (uint32_t)(x / 3) * 2654435761u ^ (uint32_t)(y / 2) * 40503u;
  return (h >> 8 & 0xFF) << 16 | (uint32_t)(x * 37 + y * 11) % 256 << 8 | (h >> 20 & 0xFF);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((unsigned char)c);
  fclose(f);
  return bytes;
}

// A whole sheet as the kit decodes one it does not stream: cell by cell,
// `width` x `height` pixels of 4 bytes.
struct WholeSheet {
  int columns, width, height;
  std::vector<std::vector<unsigned char>> cells;
};

void KeepCellLines(void* context, int cell, int first, int lines, const unsigned char* pixels, int pitch) {
  WholeSheet* sheet = (WholeSheet*)context;
  std::vector<unsigned char>& to = sheet->cells[cell];
  for (int y = 0; y < lines; y++)
    memcpy(&to[(size_t)(first + y) * sheet->width * 4], pixels + (size_t)y * pitch, (size_t)sheet->width * 4);
}

WholeSheet DecodeWhole(const std::string& path, int columns, int rows, int width, int height) {
  WholeSheet sheet = {columns, width, height, {}};
  sheet.cells.assign((size_t)columns * rows, std::vector<unsigned char>((size_t)width * height * 4));
  JpegSheetJob job = {columns, rows, width, height, SDL_PIXELFORMAT_RGB888, height, KeepCellLines, &sheet};
  EXPECT_EQ(DecodeJpegSheet(path.c_str(), job), 0);
  return sheet;
}

struct Part {
  int width;
  std::vector<unsigned char> pixels;
};

void KeepPartLine(void* context, int line, const unsigned char* pixels) {
  Part* part = (Part*)context;
  memcpy(&part->pixels[(size_t)line * part->width * 4], pixels, (size_t)part->width * 4);
}

// A picture's part decoded, `lines` lines a step.
std::vector<unsigned char> DecodePart(const std::vector<unsigned char>& file, int x, int y, int w, int h,
                                      int lines) {
  static JpegPart decoder;
  Part part = {w, std::vector<unsigned char>((size_t)w * h * 4)};
  EXPECT_TRUE(OpenJpegPart(&decoder, file.data(), file.size(), x, y, w, h, SDL_PIXELFORMAT_RGB888));
  int more, steps = 0;
  while ((more = StepJpegPart(&decoder, lines, KeepPartLine, &part)) > 0) steps++;
  EXPECT_EQ(more, 0);
  if (lines < y + h) {
    EXPECT_GT(steps, 0) << "a step stops after about as many lines as it is given";
  }
  return part.pixels;
}

// Any rectangle of cells decoded as a part is the same, pixel for pixel, as
// the sheet decoded whole: at every sampling of the colour, every place
// (edges of the picture, cells not on a block's edge), whatever the steps.
TEST(JpegParts, RectanglesOfCellsMatchTheWholeDecodePixelForPixel) {
  std::string dir = TestDir();
  struct Case {
    JpegSampling sampling;
    int width, height;  // the cells'
    const char* what;
  } cases[] = {
      {kJpeg420, 40, 24, "4:2:0, as the stage pictures"},
      {kJpeg420, 36, 20, "4:2:0, cells off the blocks' edges"},
      {kJpeg422, 28, 18, "4:2:2"},
      {kJpeg444, 24, 16, "4:4:4"},
      {kJpegGrey, 20, 12, "grey"},
  };
  const int columns = 5, rows = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir + "/sheet.jpg";
    WriteJpeg(path, columns * c.width, rows * c.height, Busy, false, c.sampling);
    WholeSheet whole = DecodeWhole(path, columns, rows, c.width, c.height);
    std::vector<unsigned char> file = ReadBytes(path);
    struct Rect {
      int column, row, columns, rows, lines;
    } rects[] = {{0, 0, 1, 1, WORK_ALL}, {2, 1, 1, 1, WORK_ALL}, {4, 2, 1, 1, WORK_ALL}, {1, 1, 2, 2, 7},
                 {3, 0, 2, 3, 16},       {0, 2, 5, 1, 1}};
    for (const Rect& r : rects) {
      SCOPED_TRACE("cells from " + std::to_string(r.column) + ", " + std::to_string(r.row));
      int w = r.columns * c.width, h = r.rows * c.height;
      std::vector<unsigned char> part = DecodePart(file, r.column * c.width, r.row * c.height, w, h, r.lines);
      int mismatched = 0;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          int cell = (r.row + y / c.height) * columns + r.column + x / c.width;
          const unsigned char* want = &whole.cells[cell][((size_t)(y % c.height) * c.width + x % c.width) * 4];
          mismatched += memcmp(&part[((size_t)y * w + x) * 4], want, 3) != 0;
        }
      EXPECT_EQ(mismatched, 0);
    }
  }
  JpegPart decoder;
  std::vector<unsigned char> file = ReadBytes(dir + "/sheet.jpg");
  EXPECT_FALSE(OpenJpegPart(&decoder, file.data(), file.size(), 0, 0, columns * 20 + 1, 12, SDL_PIXELFORMAT_RGB888))
      << "a part past the picture's edge";
  file.resize(file.size() / 2);
  std::vector<unsigned char> half = file;
  ASSERT_TRUE(OpenJpegPart(&decoder, half.data(), half.size(), 0, 0, 20, 12, SDL_PIXELFORMAT_RGB888));
  CloseJpegPart(&decoder);
  half.assign(40, 0x55);
  EXPECT_FALSE(OpenJpegPart(&decoder, half.data(), half.size(), 0, 0, 20, 12, SDL_PIXELFORMAT_RGB888));
}

// The kit with its worker on a thread of its own, or without one.
class StreamTest : public SdlKitTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    KitUseWorkerThread(GetParam());
    SdlKitTest::SetUp();
  }
  void TearDown() override {
    SdlKitTest::TearDown();
    KitUseWorkerThread(true);
  }
  bool Threaded() const { return GetParam(); }

  // A sheet of `columns` x 3 cells of 32 x 24, and what its cells are
  // decoded whole.
  WholeSheet MakeSheet(const std::string& name, int columns) {
    WriteJpeg(Path(name), columns * kW, 3 * kH, Busy, false);
    return DecodeWhole(Path(name), columns, 3, kW, kH);
  }

  // The cell drawn alone at the top-left corner, as its whole decode has it.
  bool DrawnRight(int handle, const WholeSheet& whole, int cell) {
    ClearScreen();
    if (DrawImage(0, 0, handle, 0) != 0) return false;
    std::vector<uint32_t> got((size_t)kW * kH);
    EXPECT_EQ(ReadBackBuffer(0, 0, kW, kH, got.data()), 0);
    for (int i = 0; i < kW * kH; i++) {
      const unsigned char* want = &whole.cells[cell][(size_t)i * 4];
      uint32_t rgb = (uint32_t)want[2] << 16 | (uint32_t)want[1] << 8 | want[0];
      if ((got[i] & 0xFFFFFF) != rgb) return false;
    }
    return true;
  }

  // One frame of a camera at `x` (in pixels of the strip of sheets `halves`
  // side by side) and at the top, a cell wide and tall, drawn as the stage's
  // camera draws: the cell at its top-left corner and the one below, the
  // cells numbered after them to their right (in a sheet's last column,
  // the first of the next row), and at a seam the next sheet's first column
  // over those; then the frame is shown.
  void ViewFrame(const std::vector<const int*>& halves, int columns, int x) {
    int c = x / kW, sheet = c / columns, column = c % columns;
    for (int r = 0; r < 2; r++) {
      const int* frames = halves[sheet];
      int at = r * columns + column;
      DrawImage(c * kW - x, r * kH, frames[at], 0);
      if (at + 1 < 3 * columns) DrawImage((c + 1) * kW - x, r * kH, frames[at + 1], 0);
      if (column == columns - 1 && sheet + 1 < (int)halves.size())
        DrawImage((c + 1) * kW - x, r * kH, halves[sheet + 1][r * columns], 0);
    }
    FlipScreen();
  }

  // Frames until `done` holds (with a thread, its decoding takes real time).
  template <typename Done>
  void FramesUntil(Done done) {
    for (int f = 0; f < 2000 && !done(); f++) {
      FlipScreen();
      if (Threaded()) SDL_Delay(1);
    }
  }

  static constexpr int kW = 32, kH = 24;
};

INSTANTIATE_TEST_SUITE_P(Worker, StreamTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OnItsThread" : "WithoutAThread");
                         });

// Loaded, nothing is decoded yet; every cell drawn is drawn right: at once,
// before any frame had time for it, and again from its texture.
TEST_P(StreamTest, ACellDrawnBeforeItIsDecodedIsDrawnRight) {
  WholeSheet whole = MakeSheet("sheet.jpg", 4);
  int frames[12];
  ASSERT_EQ(LoadImageFrames(Path("sheet.jpg").c_str(), 12, 4, 3, kW, kH, frames), 0);
  for (int i = 0; i < 12; i++) EXPECT_FALSE(ImageIsDecoded(frames[i])) << i;
  int late = StreamedCellsDecodedLate();
  for (int i : {5, 0, 11}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(DrawnRight(frames[i], whole, i));
    EXPECT_TRUE(ImageIsDecoded(frames[i]));
    EXPECT_TRUE(DrawnRight(frames[i], whole, i));
  }
  EXPECT_EQ(StreamedCellsDecodedLate(), late + 3);
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(frames[7], &w, &h), 0);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
}

// Cells asked for ahead are decoded by the worker; one drawn while its
// decoding has begun but not ended (without a thread: a share each frame)
// is finished at once and drawn right.
TEST_P(StreamTest, ACellDrawnWhileItDecodesIsFinishedAndDrawnRight) {
  // Tall enough that one frame's share does not finish it.
  WriteJpeg(Path("tall.jpg"), 2 * kW, 30 * kH, Busy, false);
  WholeSheet whole = DecodeWhole(Path("tall.jpg"), 2, 30, kW, kH);
  const int asked[] = {59, 58};
  ASSERT_EQ(PrefetchImageFrames(Path("tall.jpg").c_str(), 2, 30, kW, kH, asked, 2), 0);
  FlipScreen();
  int frames[60];
  ASSERT_EQ(LoadImageFrames(Path("tall.jpg").c_str(), 60, 2, 30, kW, kH, frames), 0);
  if (!Threaded()) {
    EXPECT_FALSE(ImageIsDecoded(frames[59])) << "a frame's share decodes a part";
  }
  EXPECT_TRUE(DrawnRight(frames[59], whole, 59));
  EXPECT_TRUE(DrawnRight(frames[58], whole, 58));
  EXPECT_TRUE(DrawnRight(frames[1], whole, 1));
}

// A camera walking right along two sheets joined side by side, then back:
// every cell shown is right, the worker keeps ahead of the view across the
// seam (without a thread, so it can be counted: no cell is drawn before it
// is decoded), and what the view leaves behind is let go: a few columns
// are held at any time, and the cells far behind are not.
TEST_P(StreamTest, TheViewIsFetchedAheadAcrossTheSeamAndWhatItLeavesIsLetGo) {
  const int columns = 8;
  WholeSheet left_whole = MakeSheet("left.jpg", columns), right_whole = MakeSheet("right.jpg", columns);
  int left[24], right[24];
  const int opening[] = {0, 1, 8, 9};
  ASSERT_EQ(PrefetchImageFrames(Path("left.jpg").c_str(), columns, 3, kW, kH, opening, 4), 0);
  for (int f = 0; f < 3; f++) FlipScreen();
  ASSERT_EQ(LoadImageFrames(Path("left.jpg").c_str(), 24, columns, 3, kW, kH, left), 0);
  ASSERT_EQ(LoadImageFrames(Path("right.jpg").c_str(), 24, columns, 3, kW, kH, right), 0);
  ASSERT_EQ(JoinImageSheets(left[0], right[5]), 0);
  int late = StreamedCellsDecodedLate();
  int most_shown = 0;
  std::vector<const int*> strip = {left, right};
  int end = (2 * columns - 2) * kW;
  for (int x = 0; x <= end; x += 4) {
    ViewFrame(strip, columns, x);
    most_shown = std::max(most_shown, StreamedCellsShown());
  }
  if (!Threaded()) {
    EXPECT_EQ(StreamedCellsDecodedLate(), late);
  }
  // The view and a column either side, three rows; the four asked for ahead
  // at the start; and in a sheet's last column the two the numbering puts
  // after its cells (the first column's, a row down).
  EXPECT_LE(most_shown, 4 * 3 + 4 + 2);
  for (int c = 1; c < columns; c++)
    for (int r = 0; r < 3; r++) EXPECT_EQ(ImageIsDecoded(left[r * columns + c]), c == 1 && r < 2) << c << " " << r;
  for (int i : opening) EXPECT_TRUE(ImageIsDecoded(left[i])) << "asked for ahead: kept";
  for (int c = columns - 3; c < columns; c++) EXPECT_TRUE(ImageIsDecoded(right[c])) << c;
  for (int r = 0; r < 3; r++) {
    EXPECT_TRUE(DrawnRight(right[r * columns + columns - 1], right_whole, r * columns + columns - 1));
    EXPECT_TRUE(DrawnRight(left[r * columns], left_whole, r * columns));
  }

  late = StreamedCellsDecodedLate();
  for (int x = end; x >= 0; x -= 4) ViewFrame(strip, columns, x);
  if (!Threaded()) {
    EXPECT_EQ(StreamedCellsDecodedLate(), late) << "walking back, the worker kept ahead too";
  }
  for (int c = 3; c < columns; c++) EXPECT_FALSE(ImageIsDecoded(right[c])) << c;
  for (int r = 0; r < 3; r++) EXPECT_TRUE(DrawnRight(left[r * columns + 2], left_whole, r * columns + 2));
}

// Asking ahead for the next sheet (the next stage's) lets the cells asked
// for on the sheet shown go once the view is away from them; deleting the
// frames lets everything go.
TEST_P(StreamTest, CellsAskedForAheadAreKeptUntilTheNextSheetIsAskedFor) {
  const int columns = 8;
  MakeSheet("first.jpg", columns);
  MakeSheet("next.jpg", columns);
  const int opening[] = {0, 8};
  int frames[24];
  ASSERT_EQ(PrefetchImageFrames(Path("first.jpg").c_str(), columns, 3, kW, kH, opening, 2), 0);
  ASSERT_EQ(LoadImageFrames(Path("first.jpg").c_str(), 24, columns, 3, kW, kH, frames), 0);
  std::vector<const int*> strip = {frames};
  for (int x = 0; x <= 3 * kW; x += 8) ViewFrame(strip, columns, x);
  EXPECT_TRUE(ImageIsDecoded(frames[0]));
  EXPECT_TRUE(ImageIsDecoded(frames[8]));
  ASSERT_EQ(PrefetchImageFrames(Path("next.jpg").c_str(), columns, 3, kW, kH, opening, 2), 0);
  ViewFrame(strip, columns, 3 * kW);
  EXPECT_FALSE(ImageIsDecoded(frames[0]));
  EXPECT_FALSE(ImageIsDecoded(frames[8]));
  for (int h : frames) DeleteImage(h);
  FramesUntil([] { return StreamedCellsShown() == 2; });
  EXPECT_EQ(StreamedCellsShown(), 2) << "only the next sheet's cells asked for";
}

// Cells asked for on a sheet already loaded, far behind the view (where a
// restart goes back to), are decoded while the view stays where it is, and
// a view that jumps back to them finds them decoded and right.
TEST_P(StreamTest, CellsAskedForBehindTheViewAreReadyWhenItJumpsBack) {
  const int columns = 8;
  WholeSheet whole = MakeSheet("stage.jpg", columns);
  int frames[24];
  ASSERT_EQ(LoadImageFrames(Path("stage.jpg").c_str(), 24, columns, 3, kW, kH, frames), 0);
  std::vector<const int*> strip = {frames};
  const int away = 6 * kW;
  for (int x = 0; x <= away; x += 8) ViewFrame(strip, columns, x);
  const int restart[] = {1, 2, 9, 10};  // the view at one cell from the left
  for (int cell : restart) ASSERT_FALSE(ImageIsDecoded(frames[cell])) << cell << " was let go";
  ASSERT_EQ(PrefetchImageFrames(Path("stage.jpg").c_str(), columns, 3, kW, kH, restart, 4), 0);
  auto all_decoded = [&] {
    for (int cell : restart)
      if (!ImageIsDecoded(frames[cell])) return false;
    return true;
  };
  for (int f = 0; f < 2000 && !all_decoded(); f++) {
    ViewFrame(strip, columns, away);
    if (Threaded()) SDL_Delay(1);
  }
  ASSERT_TRUE(all_decoded());
  int late = StreamedCellsDecodedLate();
  ViewFrame(strip, columns, kW);
  EXPECT_EQ(StreamedCellsDecodedLate(), late);
  for (int cell : restart) EXPECT_TRUE(DrawnRight(frames[cell], whole, cell)) << cell;
}

// The worker's tasks: run on the thread or a share a frame; one needed now
// is run at once by the caller or waited for; one given back before it
// began never runs.
struct Counting {
  int lines_left;
  int steps;
};

int StepCounting(void* arg, int lines) {
  Counting* c = (Counting*)arg;
  c->steps++;
  c->lines_left -= std::min(lines, c->lines_left);
  return c->lines_left > 0;
}

TEST_P(StreamTest, TheWorkersTasksRunOnceAndWholeWhoeverRunsThem) {
  Counting finished = {1000, 0}, dropped = {1000, 0}, left = {100000, 0};
  int a = QueueWork(StepCounting, &finished);
  int b = QueueWork(StepCounting, &dropped);
  int c = QueueWork(StepCounting, &left);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(c, 0);
  if (!Threaded()) {
    DropWork(b);  // never begun
    FlipScreen();
    EXPECT_EQ(finished.steps, 1) << "a share a frame";
    EXPECT_GT(finished.lines_left, 0);
  }
  FinishWork(a);
  EXPECT_TRUE(WorkDone(a));
  EXPECT_EQ(finished.lines_left, 0);
  DropWork(a);
  if (!Threaded()) {
    EXPECT_EQ(dropped.steps, 0);
    for (int f = 0; f < 3; f++) FlipScreen();
    EXPECT_EQ(left.steps, 3) << "the next queued takes the frames' shares";
    EXPECT_FALSE(WorkDone(c));
  }
  DropWork(c);
  if (Threaded()) {
    FinishWork(b);
    EXPECT_EQ(dropped.lines_left, 0);
    DropWork(b);
  }
}

// The test programs fork a game whose worker is busy (the damaged-data
// servers do): a child, which has no worker thread, finishes every task it
// inherited itself, whatever the thread was doing at the moment of the fork.
int StepOnce(void* arg, int) {
  ((Counting*)arg)->steps++;
  return 0;
}

// A task whose every step takes a millisecond, watched from the test's thread.
struct Slow {
  std::atomic<int> steps;
  int lines_left;
};

int StepSlowly(void* arg, int lines) {
  Slow* s = (Slow*)arg;
  SDL_Delay(1);
  s->lines_left -= std::min(lines, s->lines_left);
  s->steps++;
  return s->lines_left > 0;
}

// The kit's end (the player closing the game at the title, which asks for a
// stage's screens) waits for the running task's step, not for the task
// whole, and begins nothing queued after it.
class WorkerAtTheEnd : public SdlKitTest {};

TEST_F(WorkerAtTheEnd, StopsBetweenTwoStepsAndBeginsNothingMore) {
  ASSERT_TRUE(WorkerHasThread());
  static Slow running, queued;
  running.steps = 0, running.lines_left = 1 << 20;  // seconds of steps
  queued.steps = 0, queued.lines_left = 1;
  ASSERT_GT(QueueWork(StepSlowly, &running), 0);
  ASSERT_GT(QueueWork(StepSlowly, &queued), 0);
  for (int waited = 0; running.steps == 0 && waited < 5000; waited++) SDL_Delay(1);
  ASSERT_GT(running.steps, 0) << "the thread never began the task";
  StopWorker();
  EXPECT_GT(running.lines_left, 0) << "the end waited for the whole task";
  EXPECT_EQ(queued.steps, 0) << "the end let a queued task begin";
}

class WorkerAcrossFork : public SdlKitTest {};

TEST_F(WorkerAcrossFork, AChildFinishesEveryTaskItInherits) {
  static Counting counts[32];
  int hung = 0, wrong = 0;
  for (int round = 0; round < 300 && !hung; round++) {
    int tickets[32];
    for (int i = 0; i < 32; i++) {
      counts[i] = {1, 0};
      tickets[i] = QueueWork(StepOnce, &counts[i]);
    }
    pid_t child = fork();
    if (child == 0) {
      alarm(5);  // a task waited for that no one runs
      int bad = 0;
      for (int i = 0; i < 32; i++) {
        FinishWork(tickets[i]);
        bad += counts[i].steps != 1;
      }
      _exit(bad ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    hung += WIFSIGNALED(status);
    wrong += WIFEXITED(status) && WEXITSTATUS(status) != 0;
    for (int i = 0; i < 32; i++) DropWork(tickets[i]);
  }
  EXPECT_EQ(hung, 0) << "a child waited for a task forever";
  EXPECT_EQ(wrong, 0) << "a task ran twice or not at all in a child";
}

}  // namespace
