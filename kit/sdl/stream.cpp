// Sheets of screens streamed around the view. A stage's background is two
// JPEG sheets of 48 screens; decoded whole they took 118 MB of textures, and
// the player sees four screens at a time. So a JPEG sheet that can be decoded
// a part at a time is loaded as handles only, and the kit keeps decoded just
// the screens near what is drawn:
//
// - the view: the cells drawn in the frame, over a strip of sheets joined
//   side by side (JoinImageSheets), since the view crosses from one to the next;
// - wanted: the view, one row above and below it, and one column ahead of it
//   in the direction it last moved (right at first). What is wanted and not
//   decoded is queued for the kit's worker at the end of the frame, a column
//   band of cells at a time (decoding a cell entropy-decodes the full width
//   of every row above it, so the cells below one another cost the same as
//   the lowest alone);
// - kept: one column on either side of the view, and the rows beside it.
//   Whatever lies beyond is let go, its texture taken by the next screen
//   decoded. A cell asked for ahead (PrefetchImageFrames: the screens a stage
//   opens on, which a restart goes back to) is kept as long as its sheet, or
//   until cells of a sheet not loaded yet are asked for (the next stage's).
//
// A cell drawn before it is decoded is decoded at once on the game's thread
// (or its decoding finished, or waited for), so it is never drawn wrong,
// only late. Nothing is allocated once a stage has begun: textures let go
// are kept for the next screens (a few spare at most). Where its pixels are
// decoded depends on the renderer: a picture's texture with SDL's software
// renderer is plain memory that locking hands over (PictureAccess), which a
// job locks and the worker decodes into; any other renderer's texture is
// filled from a buffer, a few of which are made with the first sheet.
//
// What a job decodes into is the worker's until the job is seen done; the
// records here are the game's thread's alone.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kit/sdl/jpeg_sheet.h"
#include "kit/sdl/sdl_internal.h"

enum {
  STREAM_SHEETS = 8,
  STREAM_CELLS = 64,     // a stage's background half has 48
  STREAM_JOBS = 6,
  JOB_CELLS = 6,         // two columns of three rows: the screens a stage opens on
  STREAM_BUFFERS = JOB_CELLS,
  NOW_BUFFER = STREAM_BUFFERS,  // the game's thread's own, for a cell drawn undecoded
  STRIP_COLUMNS = STREAM_SHEETS * STREAM_CELLS,
  STREAM_TEXTURES = 48,
  SPARE_TEXTURES = 4,    // a column of screens, taken again as the view moves on
};

enum CellState : uint8_t { CELL_NONE, CELL_DECODING, CELL_DECODED, CELL_SHOWN, CELL_FAILED };

// A cell's pixels, from the job that decodes it on: a texture of its own
// (locked while it decodes, on the software renderer), or a buffer until
// the end of the frame makes its texture from it.
struct Cell {
  CellState state;
  bool held;     // the game holds its handle
  bool pinned;   // asked for ahead: kept as long as the sheet
  bool drawn;    // in this frame
  int8_t job;      // while DECODING
  int8_t buffer;   // while DECODING or DECODED into a buffer
  int8_t texture;  // while SHOWN, or DECODING into it
};

struct Box {
  int c0, c1, r0, r1;  // columns and rows, inclusive; empty when c0 > c1
  bool Empty() const { return c0 > c1 || r0 > r1; }
  bool Holds(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
  void Add(int c, int r) {
    if (Empty()) {
      *this = {c, c, r, r};
      return;
    }
    c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
  }
};
static const Box kNoBox = {0, -1, 0, -1};

struct Sheet {
  bool active;
  bool loaded;  // by LoadImageFrames; else only asked for ahead
  unsigned asked;  // when asked for ahead: the oldest unloaded is dropped first
  char file[1024];
  unsigned char* data;  // the file
  size_t size;
  int columns, rows, width, height;
  Uint32 format;
  int left, right;  // the sheets beside it in its strip, -1
  // The strip's own, kept in its leftmost sheet: the last view, in strip
  // columns, and the way it moved.
  Box last_view;
  int heading;  // 1 right, -1 left
  Cell cells[STREAM_CELLS];
};

struct Job {
  int ticket;  // the worker's task; 0 for a free job
  int sheet;
  int column0, columns, row0, rows;  // the cells, a rectangle of the sheet
  // Copied in for the worker: it reads nothing else.
  const unsigned char* data;
  size_t size;
  int width, height;
  Uint32 format;
  unsigned char* into[JOB_CELLS];  // by (row - row0) * columns + column - column0; null: not wanted
  int pitch[JOB_CELLS];
  JpegPart part;
  bool opened;
  bool finished;  // the worker is through with it
  int result;     // once finished: 0 decoded, -1 not
};

struct PooledTexture {
  SDL_Texture* texture;
  int width, height;
  Uint32 format;
  bool used;
};

static Sheet sheets[STREAM_SHEETS];
static Job jobs[STREAM_JOBS];
static PooledTexture textures[STREAM_TEXTURES];
static bool direct;  // decoded straight into textures (the software renderer)
static unsigned char* buffers[STREAM_BUFFERS + 1];
static size_t buffer_bytes;
static bool buffer_used[STREAM_BUFFERS + 1];
static unsigned asked_so_far;
static int late_cells;  // drawn before they were decoded

static Sheet* SheetOf(int sheet) {
  return sheet >= 0 && sheet < STREAM_SHEETS && sheets[sheet].active ? &sheets[sheet] : nullptr;
}

// ---- where pixels go --------------------------------------------------------------

// Made with the first sheet that needs them (a load, or a hint at the
// title), so play never waits on the allocator; larger cells make them again
// once none is in use.
static bool MakeBuffers(size_t bytes) {
  direct = PictureAccess() == SDL_TEXTUREACCESS_STREAMING;
  if (direct || bytes <= buffer_bytes) return true;
  for (bool used : buffer_used)
    if (used) return false;
  for (unsigned char*& b : buffers) {
    free(b);
    b = (unsigned char*)malloc(bytes);
  }
  buffer_bytes = bytes;
  for (unsigned char* b : buffers)
    if (!b) {
      for (unsigned char*& other : buffers) free(other), other = nullptr;
      buffer_bytes = 0;
      return false;
    }
  return true;
}

static int TakeTexture(int width, int height, Uint32 format) {
  int empty = -1, other = -1;
  for (int i = 0; i < STREAM_TEXTURES; i++) {
    PooledTexture& t = textures[i];
    if (!t.texture) {
      if (empty < 0) empty = i;
    } else if (!t.used) {
      if (t.width == width && t.height == height && t.format == format) {
        t.used = true;
        return i;
      }
      if (other < 0) other = i;
    }
  }
  int at = empty >= 0 ? empty : other;
  if (at < 0 || !screen.renderer) return -1;
  PooledTexture& t = textures[at];
  if (t.texture) SDL_DestroyTexture(t.texture);
  t = {SDL_CreateTexture(screen.renderer, format, PictureAccess(), width, height), width, height, format, true};
  if (!t.texture) {
    t = {};
    return -1;
  }
  return at;
}

static void GiveBackTexture(int at) {
  int spare = 0;
  for (const PooledTexture& t : textures) spare += t.texture && !t.used;
  PooledTexture& t = textures[at];
  t.used = false;
  if (spare < SPARE_TEXTURES) return;
  SDL_DestroyTexture(t.texture);
  t = {};
}

// Somewhere for the cell's pixels to be decoded into, from buffers [from,
// to) when they go through one: its start and pitch. Null when there is no
// room.
static unsigned char* OpenPixels(const Sheet& s, Cell* c, int from, int to, int* pitch) {
  if (direct) {
    int at = TakeTexture(s.width, s.height, s.format);
    void* pixels;
    if (at < 0) return nullptr;
    if (SDL_LockTexture(textures[at].texture, nullptr, &pixels, pitch) != 0) {
      GiveBackTexture(at);
      return nullptr;
    }
    c->texture = (int8_t)at;
    return (unsigned char*)pixels;
  }
  for (int i = from; i < to; i++) {
    if (buffer_used[i]) continue;
    buffer_used[i] = true;
    c->buffer = (int8_t)i;
    *pitch = s.width * 4;
    return buffers[i];
  }
  return nullptr;
}

// The cell's pixels decoded, or not: shown (its buffer waits for the end of
// the frame), or back to nothing.
static void ClosePixels(Cell* c, bool decoded) {
  if (c->texture >= 0) {
    SDL_UnlockTexture(textures[c->texture].texture);
    if (!decoded) GiveBackTexture(c->texture), c->texture = -1;
  } else if (!decoded) {
    buffer_used[c->buffer] = false;
    c->buffer = -1;
  }
  c->state = !decoded ? CELL_NONE : c->texture >= 0 ? CELL_SHOWN : CELL_DECODED;
}

// Back to not decoded, whatever it held given back (a cell being decoded
// is left to its job).
static void LetGo(Cell* c) {
  if (c->state == CELL_DECODED) buffer_used[c->buffer] = false;
  if (c->state == CELL_SHOWN) GiveBackTexture(c->texture);
  if (c->state != CELL_DECODED && c->state != CELL_SHOWN) return;
  c->state = CELL_NONE;
  c->buffer = c->texture = -1;
}

// A cell decoded into a buffer gets its texture.
static bool Upload(Sheet* s, Cell* c) {
  int at = TakeTexture(s->width, s->height, s->format);
  if (at < 0) return false;
  SDL_UpdateTexture(textures[at].texture, nullptr, buffers[c->buffer], s->width * 4);
  buffer_used[c->buffer] = false;
  c->buffer = -1;
  c->texture = (int8_t)at;
  c->state = CELL_SHOWN;
  return true;
}

// ---- jobs ---------------------------------------------------------------------

static void JobLine(void* context, int line, const unsigned char* pixels) {
  Job* j = (Job*)context;
  int row = line / j->height, y = line % j->height;
  size_t row_bytes = (size_t)j->width * 4;
  for (int c = 0; c < j->columns; c++) {
    int i = row * j->columns + c;
    if (j->into[i]) memcpy(j->into[i] + (size_t)y * j->pitch[i], pixels + c * row_bytes, row_bytes);
  }
}

// On the worker's thread (or the game's, without one).
static int StepJob(void* arg, int lines) {
  Job* j = (Job*)arg;
  if (!j->opened) {
    j->opened = OpenJpegPart(&j->part, j->data, j->size, j->column0 * j->width, j->row0 * j->height,
                             j->columns * j->width, j->rows * j->height, j->format);
    if (!j->opened) {
      j->result = -1;
      j->finished = true;
      return 0;
    }
  }
  int more = StepJpegPart(&j->part, lines, JobLine, j);
  if (more > 0) return 1;
  j->result = more;
  j->finished = true;
  return 0;
}

static Cell* CellOfJob(const Job& j, int i) {
  Sheet& s = sheets[j.sheet];
  return &s.cells[(j.row0 + i / j.columns) * s.columns + j.column0 + i % j.columns];
}

// Ends a job: once the worker is through with it (waited for if running; a
// job not finished is dropped), its cells are decoded, failed, or back to
// not decoded; the job is free again. A cell whose handle was let go
// meanwhile wants nothing.
static void EndJob(Job* j) {
  DropWork(j->ticket);
  const Sheet& s = sheets[j->sheet];
  bool decoded = j->finished && j->result == 0;
  for (int i = 0; i < j->columns * j->rows; i++) {
    if (!j->into[i]) continue;
    Cell* cell = CellOfJob(*j, i);
    cell->job = -1;
    ClosePixels(cell, decoded && (cell->held || !s.loaded));
    if (j->finished && !decoded) cell->state = CELL_FAILED;
  }
  if (!j->finished && j->opened) CloseJpegPart(&j->part);
  j->ticket = 0;
}

// Queues the cells of `want` (a mask over the rectangle) that are not
// decoded. False when there is no job or room for them.
static bool QueueJob(int sheet, int column0, int columns, int row0, int rows, const bool* want) {
  Sheet* s = &sheets[sheet];
  Job* j = nullptr;
  for (Job& free_job : jobs)
    if (!free_job.ticket) j = &free_job;
  if (!j) return false;
  *j = Job{};
  j->sheet = sheet;
  j->column0 = column0, j->columns = columns, j->row0 = row0, j->rows = rows;
  j->data = s->data, j->size = s->size;
  j->width = s->width, j->height = s->height, j->format = s->format;
  j->result = -1;
  bool room = true, any = false;
  for (int i = 0; i < columns * rows && room; i++) {
    if (!want[i]) continue;
    Cell* cell = CellOfJob(*j, i);
    j->into[i] = OpenPixels(*s, cell, 0, STREAM_BUFFERS, &j->pitch[i]);
    room = j->into[i] != nullptr;
    if (room) cell->state = CELL_DECODING;
    any = true;
  }
  if (room && any) j->ticket = QueueWork(StepJob, j);
  if (j->ticket > 0) {
    for (int i = 0; i < columns * rows; i++)
      if (j->into[i]) CellOfJob(*j, i)->job = (int8_t)(j - jobs);
    return true;
  }
  for (int i = 0; i < columns * rows; i++)
    if (j->into[i]) ClosePixels(CellOfJob(*j, i), false);
  j->ticket = 0;
  return false;
}

// Queues the cells of `wanted` (a mask over the sheet) that are not
// decoded, column after column from `first_column` the way `step` goes
// (round to the other end). A job takes a column's cells from the highest
// to the lowest wanted, and the next column's too when both fit a job; the
// cells between them that are not decoded come along, since decoding a cell
// costs little once the rows above it are entropy-decoded anyway.
static void QueueCells(int sheet, const bool* wanted, int first_column, int step) {
  Sheet* s = &sheets[sheet];
  auto missing = [s, wanted](int c, int r) {
    int i = r * s->columns + c;
    return wanted[i] && s->cells[i].state == CELL_NONE;
  };
  auto span = [s, &missing](int c, int* r0, int* r1) {
    *r0 = s->rows, *r1 = -1;
    for (int r = 0; r < s->rows; r++)
      if (missing(c, r)) *r0 = std::min(*r0, r), *r1 = std::max(*r1, r);
    return *r1 >= 0;
  };
  for (int k = 0; k < s->columns; k++) {
    int c = ((first_column + step * k) % s->columns + s->columns) % s->columns;
    int r0, r1;
    if (!span(c, &r0, &r1)) continue;
    int c0 = c, c1 = c, n0, n1;
    int next = c + step;
    if (next >= 0 && next < s->columns && span(next, &n0, &n1) && 2 * (std::max(r1, n1) - std::min(r0, n0) + 1) <= JOB_CELLS &&
        2 * s->width + 64 <= JPEG_PART_MAX_WIDTH) {
      c0 = std::min(c, next), c1 = std::max(c, next), r0 = std::min(r0, n0), r1 = std::max(r1, n1);
      k++;
    }
    int columns = c1 - c0 + 1, rows = std::min(r1 - r0 + 1, JOB_CELLS / columns);
    bool want[JOB_CELLS] = {};
    for (int r = 0; r < rows; r++)
      for (int cc = 0; cc < columns; cc++) {
        const Cell& cell = s->cells[(r0 + r) * s->columns + c0 + cc];
        want[r * columns + cc] = missing(c0 + cc, r0 + r) || (cell.state == CELL_NONE && (cell.held || !s->loaded));
      }
    if (!QueueJob(sheet, c0, columns, r0, rows, want)) return;
  }
}

// The cell decoded here and now: its job finished if it has one, else the
// cell alone, into its texture or the game's thread's own buffer.
static void DecodeNow(Sheet* s, Cell* c, int cell) {
  if (c->state == CELL_DECODING) {
    Job* j = &jobs[c->job];
    FinishWork(j->ticket);
    EndJob(j);
    return;
  }
  static JpegPart part;
  int column = cell % s->columns, row = cell / s->columns;
  Job now = {};
  now.columns = now.rows = 1;
  now.width = s->width, now.height = s->height;
  now.into[0] = OpenPixels(*s, c, NOW_BUFFER, NOW_BUFFER + 1, &now.pitch[0]);
  if (!now.into[0]) return;
  int more = -1;
  if (OpenJpegPart(&part, s->data, s->size, column * s->width, row * s->height, s->width, s->height, s->format))
    while ((more = StepJpegPart(&part, WORK_ALL, JobLine, &now)) > 0) {
    }
  ClosePixels(c, more == 0);
  if (more != 0) c->state = CELL_FAILED;
}

// ---- sheets -------------------------------------------------------------------

static void FreeSheet(int sheet) {
  Sheet* s = &sheets[sheet];
  for (Job& j : jobs)
    if (j.ticket && j.sheet == sheet) EndJob(&j);
  for (Cell& c : s->cells) LetGo(&c);
  if (s->left >= 0) sheets[s->left].right = -1;
  if (s->right >= 0) {  // now the start of a strip of its own
    Sheet& right = sheets[s->right];
    right.left = -1;
    right.last_view = kNoBox;
    right.heading = s->heading;
  }
  free(s->data);
  *s = {};
}

static bool SameSheet(const Sheet& s, const char* file, int columns, int rows, int width, int height) {
  return s.active && strcmp(s.file, file) == 0 && s.columns == columns && s.rows == rows && s.width == width &&
         s.height == height && s.format == JpegCellFormat();
}

static unsigned char* ReadWholeFile(const char* file, size_t* size) {
  FILE* f = KitOpenFile(file, "rb");
  if (!f) return nullptr;
  unsigned char* data = nullptr;
  long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
  if (length > 0 && fseek(f, 0, SEEK_SET) == 0) data = (unsigned char*)malloc((size_t)length);
  if (data && fread(data, 1, (size_t)length, f) != (size_t)length) {
    free(data);
    data = nullptr;
  }
  fclose(f);
  *size = data ? (size_t)length : 0;
  return data;
}

// A record for the sheet, when it can be streamed: a JPEG of a single scan
// holding the whole grid, cells narrow enough for a part's line. -1 when not.
static int NewSheet(const char* file, int columns, int rows, int width, int height) {
  if (!screen.renderer || columns < 1 || rows < 1 || columns * rows > STREAM_CELLS || width < 1 || height < 1 ||
      width + 64 > JPEG_PART_MAX_WIDTH || strlen(file) >= sizeof sheets[0].file)
    return -1;
  int at = -1;
  for (int i = 0; i < STREAM_SHEETS && at < 0; i++)
    if (!sheets[i].active) at = i;
  if (at < 0) {  // the sheet asked for ahead longest ago and never loaded makes room
    for (int i = 0; i < STREAM_SHEETS; i++)
      if (!sheets[i].loaded && (at < 0 || sheets[i].asked < sheets[at].asked)) at = i;
    if (at < 0) return -1;
    FreeSheet(at);
  }
  size_t size;
  unsigned char* data = ReadWholeFile(file, &size);
  JpegShape shape;
  if (!data || !ReadJpegShape(data, size, &shape) || !shape.in_parts || shape.width < columns * width ||
      shape.height < rows * height || !MakeBuffers((size_t)width * height * 4)) {
    free(data);
    return -1;
  }
  Sheet& s = sheets[at];
  s = {};
  s.active = true;
  strcpy(s.file, file);
  s.data = data;
  s.size = size;
  s.columns = columns, s.rows = rows, s.width = width, s.height = height;
  s.format = JpegCellFormat();
  s.left = s.right = -1;
  s.last_view = kNoBox;
  s.heading = 1;
  for (Cell& c : s.cells) c.job = c.buffer = c.texture = -1;
  return at;
}

int OpenStreamedSheet(const char* file, int columns, int rows, int width, int height) {
  for (int i = 0; i < STREAM_SHEETS; i++) {
    Sheet& s = sheets[i];
    if (s.loaded || !SameSheet(s, file, columns, rows, width, height)) continue;
    s.loaded = true;
    return i;
  }
  int at = NewSheet(file, columns, rows, width, height);
  if (at >= 0) sheets[at].loaded = true;
  return at;
}

void HoldStreamedCell(int sheet, int cell) {
  Sheet* s = SheetOf(sheet);
  if (s && cell >= 0 && cell < s->columns * s->rows) s->cells[cell].held = true;
}

void ReleaseStreamedCell(int sheet, int cell) {
  Sheet* s = SheetOf(sheet);
  if (!s || cell < 0 || cell >= s->columns * s->rows) return;
  s->cells[cell].held = false;
  LetGo(&s->cells[cell]);
  for (const Cell& c : s->cells)
    if (c.held) return;
  FreeSheet(sheet);
}

int JoinStreamedSheets(int left, int right) {
  Sheet *l = SheetOf(left), *r = SheetOf(right);
  if (!l || !r || left == right || l->rows != r->rows || l->width != r->width || l->height != r->height)
    return -1;
  for (int at = left; at >= 0; at = sheets[at].left)
    if (at == right) return -1;  // it would close a ring
  if (l->right >= 0) sheets[l->right].left = -1;
  if (r->left >= 0) sheets[r->left].right = -1;
  l->right = right;
  r->left = left;
  return 0;
}

int PrefetchStreamedCells(const char* file, int columns, int rows, int width, int height, const int* frames,
                          int count) {
  int at = -1;
  for (int i = 0; i < STREAM_SHEETS && at < 0; i++)
    if (SameSheet(sheets[i], file, columns, rows, width, height)) at = i;
  if (at < 0) at = NewSheet(file, columns, rows, width, height);
  if (at < 0) return -1;
  Sheet& s = sheets[at];
  s.asked = asked_so_far++;
  // Asking ahead for a sheet not loaded yet (the next stage's) ends the
  // stage on screen: what it opened on need not be kept any more.
  for (Sheet& other : sheets)
    if (!s.loaded && other.active && other.loaded)
      for (Cell& c : other.cells) c.pinned = false;
  bool wanted[STREAM_CELLS] = {};
  for (int i = 0; i < count; i++) {
    if (frames[i] < 0 || frames[i] >= s.columns * s.rows) continue;
    s.cells[frames[i]].pinned = true;
    wanted[frames[i]] = true;
  }
  QueueCells(at, wanted, 0, 1);
  return 0;
}

SDL_Texture* StreamedCellTexture(int sheet, int cell) {
  Sheet* s = SheetOf(sheet);
  if (!s || cell < 0 || cell >= s->columns * s->rows) return nullptr;
  Cell* c = &s->cells[cell];
  c->drawn = true;
  if (c->state == CELL_NONE || c->state == CELL_DECODING) {
    late_cells++;
    DecodeNow(s, c, cell);
  }
  if (c->state == CELL_DECODED) Upload(s, c);
  return c->state == CELL_SHOWN ? textures[c->texture].texture : nullptr;
}

bool StreamedCellShown(int sheet, int cell) {
  Sheet* s = SheetOf(sheet);
  return s && cell >= 0 && cell < s->columns * s->rows && s->cells[cell].state == CELL_SHOWN;
}

// ---- once a frame ------------------------------------------------------------

// The sheets of a strip from its leftmost, with the strip column each
// begins at.
struct StripSheet {
  int sheet, offset;
};

static int SheetsOfStrip(int leftmost, StripSheet* out) {
  int n = 0, offset = 0;
  for (int at = leftmost; at >= 0 && n < STREAM_SHEETS; at = sheets[at].right) {
    out[n++] = {at, offset};
    offset += sheets[at].columns;
  }
  return n;
}

// The view over a strip, in strip columns: the widest run of columns with
// cells drawn this frame (the most cells, then the rightmost). A game may
// draw a cell apart from it and cover it at once: the stage's camera does,
// with the cell its numbering gives right of a half's last column, before
// the next half's first column. That cell is decoded since it is drawn,
// and kept while it is, but leads nothing ahead.
static Box ViewOfStrip(const StripSheet* strip, int count) {
  static int cells_in[STRIP_COLUMNS], row0[STRIP_COLUMNS], row1[STRIP_COLUMNS];
  int columns = 0;
  for (int k = 0; k < count; k++) {
    const Sheet& s = sheets[strip[k].sheet];
    for (int c = 0; c < s.columns; c++) {
      int sc = strip[k].offset + c;
      cells_in[sc] = 0, row0[sc] = INT_MAX, row1[sc] = -1;
      for (int r = 0; r < s.rows; r++)
        if (s.cells[r * s.columns + c].drawn) cells_in[sc]++, row0[sc] = std::min(row0[sc], r), row1[sc] = r;
    }
    columns = strip[k].offset + s.columns;
  }
  Box best = kNoBox;
  int best_cells = 0;
  for (int c = 0; c < columns;) {
    if (!cells_in[c]) {
      c++;
      continue;
    }
    Box run = {c, c, INT_MAX, -1};
    int cells = 0;
    for (; c < columns && cells_in[c]; c++) {
      run.c1 = c, run.r0 = std::min(run.r0, row0[c]), run.r1 = std::max(run.r1, row1[c]);
      cells += cells_in[c];
    }
    if (cells >= best_cells) best = run, best_cells = cells;
  }
  return best;
}

// Lets go what lies beyond the kept box, and queues what is wanted. With
// a cell of a sheet's last column, kept or wanted alike: the frame numbered
// after it, the first of the next row, which the stage's camera draws to
// its right (and covers with the next sheet's first column).
static void FollowView(int leftmost) {
  StripSheet strip[STREAM_SHEETS];
  int count = SheetsOfStrip(leftmost, strip);
  Box view = ViewOfStrip(strip, count);
  Sheet& first = sheets[leftmost];
  if (!view.Empty()) {
    const Box& last = first.last_view;
    if (!last.Empty() && (view.c0 > last.c0 || view.c1 > last.c1)) first.heading = 1;
    if (!last.Empty() && (view.c0 < last.c0 || view.c1 < last.c1)) first.heading = -1;
    first.last_view = view;
  }
  Box kept = {view.c0 - 1, view.c1 + 1, view.r0 - 1, view.r1 + 1};
  Box wanted = {view.c0 - (first.heading < 0), view.c1 + (first.heading > 0), view.r0 - 1, view.r1 + 1};
  for (int k = 0; k < count && !view.Empty(); k++) {
    Sheet& s = sheets[strip[k].sheet];
    int cells = s.columns * s.rows;
    bool want[STREAM_CELLS] = {}, keep[STREAM_CELLS] = {};
    for (int i = 0; i < cells; i++) {
      int c = strip[k].offset + i % s.columns, r = i / s.columns;
      keep[i] = keep[i] || kept.Holds(c, r) || s.cells[i].drawn || s.cells[i].pinned;
      want[i] = want[i] || wanted.Holds(c, r);
      bool wraps = i % s.columns == s.columns - 1 && i + 1 < cells;
      if (wraps) keep[i + 1] = keep[i + 1] || keep[i], want[i + 1] = want[i + 1] || want[i];
    }
    for (int i = 0; i < cells; i++) {
      if (!keep[i]) LetGo(&s.cells[i]);
      want[i] = want[i] && s.cells[i].held;
    }
    // Nearest the view first, in the direction it goes.
    int from = (first.heading > 0 ? view.c0 : view.c1) - strip[k].offset;
    QueueCells(strip[k].sheet, want, std::clamp(from, 0, s.columns - 1), first.heading);
  }
  for (int k = 0; k < count; k++)
    for (Cell& c : sheets[strip[k].sheet].cells) c.drawn = false;
}

// Cells asked for ahead and not decoded (there was no job or buffer free
// when they were asked for) are queued as soon as there is.
static void QueuePinned(int sheet) {
  Sheet& s = sheets[sheet];
  bool want[STREAM_CELLS] = {};
  bool any = false;
  for (int i = 0; i < s.columns * s.rows; i++) {
    want[i] = s.cells[i].pinned && s.cells[i].state == CELL_NONE;
    any = any || want[i];
  }
  if (any) QueueCells(sheet, want, 0, 1);
}

void StreamFrame() {
  for (Job& j : jobs)
    if (j.ticket && WorkDone(j.ticket)) EndJob(&j);
  for (int i = 0; i < STREAM_SHEETS; i++)
    if (sheets[i].active && sheets[i].loaded && sheets[i].left < 0) FollowView(i);
  for (int i = 0; i < STREAM_SHEETS; i++)
    if (sheets[i].active) QueuePinned(i);
  for (Sheet& s : sheets)
    for (Cell& c : s.cells)
      if (s.active && c.state == CELL_DECODED) Upload(&s, &c);
}

void StopStreaming() {
  for (Job& j : jobs)
    if (j.ticket) EndJob(&j);
}

void ForgetStreams() {
  StopStreaming();
  for (int i = 0; i < STREAM_SHEETS; i++)
    if (sheets[i].active) FreeSheet(i);
  for (PooledTexture& t : textures) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    t = {};
  }
  for (int i = 0; i <= STREAM_BUFFERS; i++) {
    free(buffers[i]);
    buffers[i] = nullptr;
    buffer_used[i] = false;
  }
  buffer_bytes = 0;
}

int StreamedCellsDecodedLate() { return late_cells; }

int StreamedCellsShown() {
  int n = 0;
  for (const Sheet& s : sheets)
    for (const Cell& c : s.cells) n += s.active && c.state == CELL_SHOWN;
  return n;
}
