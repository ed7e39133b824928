// The kit's worker: what the kit decodes off the frame (pictures fetched
// ahead, the screens of a streamed sheet) as tasks, run in the order they
// were queued. On a thread of the kit's own, at low priority, a task runs
// to its end in short steps (the kit's end stops it between two); where
// there is no such thread (a build without threads, a child
// made by fork, or when asked) the game's thread works through a share of
// the earliest task at the end of each frame. Either way a caller that needs
// a task's result now finishes it at once: run here if the thread has not
// started it, else waited for.
//
// A task's state is shared with the thread under one lock; what the task
// writes is the thread's while it runs and its owner's once the owner has
// seen it done, under the same lock.
#include <SDL.h>
#include <pthread.h>

#include <atomic>

#include "kit/platform.h"
#include "kit/sdl/sdl_internal.h"

enum {
  WORK_TASKS = 64,
  WORK_LINES_A_FRAME = 160,  // without the thread: about 2 ms of a stage screen's decoding
  WORK_LINES_A_STEP = 32,    // on the thread: under half a millisecond, so the kit's end never waits long
};

enum TaskState : uint8_t { TASK_FREE, TASK_QUEUED, TASK_RUNNING, TASK_DONE };

struct Task {
  TaskState state;
  unsigned order;
  WorkStep step;
  void* arg;
};

static Task tasks[WORK_TASKS];
static unsigned queued_so_far;
static SDL_mutex* lock;
static SDL_cond* changed;
static SDL_Thread* thread;
static long thread_process;   // a child made by fork has no such thread
static std::atomic<bool> quitting;  // read by the thread between a task's steps, outside the lock
static bool running;          // the thread is set up
static bool thread_wanted = true;
static bool thread_refused;   // the system gave none: work on the game's thread

// A process that forks (the tests' servers do) must not copy the thread in
// the middle of a task: the allocator's or a library's lock it holds would
// stay held in the child for good. The thread works holding this gate, and
// a fork waits at it. A plain mutex: the child unlocks its copy.
static pthread_mutex_t work_gate = PTHREAD_MUTEX_INITIALIZER;
static void CloseGate() { pthread_mutex_lock(&work_gate); }
static void OpenGate() { pthread_mutex_unlock(&work_gate); }
// The thread marks a task running before it closes the gate, so a fork may
// copy a task marked running that no step has touched: in the child, where
// no thread will ever run it, it is queued again.
static void OpenGateInChild() {
  OpenGate();
  for (Task& t : tasks)
    if (t.state == TASK_RUNNING) t.state = TASK_QUEUED;
}

// The thread and its locks belong to the process that started them. In a
// child made by fork the locks' copies may be held for good: there every
// task runs at once, on the caller's thread, without them.
static bool Ours() { return thread && thread_process == KitProcessId(); }
static bool ThreadLess() { return !Ours(); }

static void Lock() {
  if (Ours()) SDL_LockMutex(lock);
}
static void Unlock() {
  if (Ours()) SDL_UnlockMutex(lock);
}

static Task* TaskOf(int ticket) { return ticket >= 1 && ticket <= WORK_TASKS ? &tasks[ticket - 1] : nullptr; }

// The earliest queued, or null once the kit ends. Called and returns with
// the lock held.
static Task* NextQueued(bool wait) {
  for (;;) {
    if (quitting) return nullptr;
    Task* next = nullptr;
    for (Task& t : tasks)
      if (t.state == TASK_QUEUED && (!next || t.order < next->order)) next = &t;
    if (next || !wait) return next;
    SDL_CondWait(changed, lock);
  }
}

// The thread holds the gate whenever it is not waiting for work, from its
// start on: what it allocates as it sets itself up is behind the gate too.
static int Work(void*) {
  CloseGate();
  SDL_LockMutex(lock);
  running = true;
  SDL_CondBroadcast(changed);
  for (;;) {
    OpenGate();
    Task* t = NextQueued(true);
    if (t) t->state = TASK_RUNNING;
    SDL_UnlockMutex(lock);
    if (!t) return 0;
    CloseGate();
    bool more = true;
    while (more && !quitting) more = t->step(t->arg, WORK_LINES_A_STEP) > 0;
    SDL_LockMutex(lock);
    t->state = more ? TASK_QUEUED : TASK_DONE;  // left at the kit's end: dropped with the rest
    SDL_CondBroadcast(changed);
  }
}

void KitUseWorkerThread(bool on) { thread_wanted = on; }

void StartWorker() {
  if (thread || thread_refused || !thread_wanted) return;
  static bool gate_kept = KitAroundFork(CloseGate, OpenGate, OpenGateInChild);
  if (!lock) lock = SDL_CreateMutex();
  if (!changed) changed = SDL_CreateCond();
  if (!gate_kept || !lock || !changed) {
    thread_refused = true;
    return;
  }
  quitting = false;
  running = false;
  thread = SDL_CreateThread(Work, "kit worker", nullptr);
  thread_process = KitProcessId();
  if (!thread) {
    thread_refused = true;
    return;
  }
  SDL_LockMutex(lock);  // until the thread is set up and at the gate
  while (!running) SDL_CondWait(changed, lock);
  SDL_UnlockMutex(lock);
}

bool WorkerHasThread() {
  StartWorker();
  return Ours();
}

int QueueWork(WorkStep step, void* arg) {
  StartWorker();
  Lock();
  int ticket = -1;
  for (int i = 0; i < WORK_TASKS && ticket < 0; i++) {
    if (tasks[i].state != TASK_FREE) continue;
    tasks[i] = {TASK_QUEUED, queued_so_far++, step, arg};
    ticket = i + 1;
  }
  if (ticket > 0 && Ours()) SDL_CondBroadcast(changed);
  Unlock();
  return ticket;
}

void FinishWork(int ticket) {
  Task* t = TaskOf(ticket);
  if (!t) return;
  Lock();
  while (t->state == TASK_RUNNING) SDL_CondWait(changed, lock);  // only ever on the thread
  bool here = t->state == TASK_QUEUED;
  if (here) t->state = TASK_RUNNING;
  Unlock();
  if (!here) return;
  while (t->step(t->arg, WORK_ALL) > 0) {
  }
  Lock();
  t->state = TASK_DONE;
  if (Ours()) SDL_CondBroadcast(changed);
  Unlock();
}

bool WorkDone(int ticket) {
  Task* t = TaskOf(ticket);
  if (!t) return false;
  Lock();
  bool done = t->state == TASK_DONE;
  Unlock();
  return done;
}

void DropWork(int ticket) {
  Task* t = TaskOf(ticket);
  if (!t) return;
  Lock();
  while (t->state == TASK_RUNNING) SDL_CondWait(changed, lock);
  t->state = TASK_FREE;
  Unlock();
}

void WorkAFrame() {
  if (!ThreadLess()) return;
  Task* t = NextQueued(false);
  if (!t) return;
  t->state = TASK_RUNNING;
  bool more = t->step(t->arg, WORK_LINES_A_FRAME) > 0;
  t->state = more ? TASK_QUEUED : TASK_DONE;  // a task begun keeps its place
}

void StopWorker() {
  if (thread && Ours()) {
    SDL_LockMutex(lock);
    quitting = true;
    SDL_CondBroadcast(changed);
    SDL_UnlockMutex(lock);
    SDL_WaitThread(thread, nullptr);
  }
  for (Task& t : tasks) t = {};
  bool ours = !thread || Ours();
  thread = nullptr;
  thread_refused = false;
  quitting = false;
  if (!ours) return;  // a child keeps the copies it must not touch
  // Only what was made: SDL on Windows picks its locks' kind at the first
  // one made, and destroying a null one before that calls through nothing.
  if (changed) SDL_DestroyCond(changed);
  if (lock) SDL_DestroyMutex(lock);
  changed = nullptr;
  lock = nullptr;
}
