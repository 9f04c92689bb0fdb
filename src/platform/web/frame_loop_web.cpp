// The frame loop on requestAnimationFrame, and the page script's handle on
// it: start, step and the count of frames drawn (window.qeb in index.html).
#include "platform/frame_loop.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "platform/web/page_show.h"
#include "platform/web/web_frame_pacer.h"

namespace {

DemoFrameFunction demoFrame = nullptr;
bool started = false;
int framesDrawn = 0;
FramePacer pacer;
std::vector<void (*)()> tasksAfterFirstFrame;
bool firstFrameShown = false;

// The tasks waiting for the first frame to be shown, once.
void RunTasksAfterFirstFrame() {
  if (firstFrameShown) return;
  firstFrameShown = true;
  const std::vector<void (*)()> tasks = std::move(tasksAfterFirstFrame);
  for (void (*task)() : tasks) task();
}

void DrawOneFrame() {
  if (framesDrawn > 0) RunTasksAfterFirstFrame();
  ++framesDrawn;  // counted first: the last frame ends the process inside the call
  demoFrame();
}

// The JavaScript below is the browser's; clang-format would split it.
// clang-format off

// One call of qeb_animation_frame per animation frame, with the frame's
// time. The end of the process inside a frame (EndProcess) throws
// Emscripten's exit status through the call: that ends the loop, as does an
// end that came between frames (the soundtrack's error).
EM_JS(void, RunAnimationFrameLoop, (), {
  function onAnimationFrame(time) {
    if (ABORT) return;
    try {
      Module._qeb_animation_frame(time);
    } catch (error) {
      if (error && (error.name === 'ExitStatus' || error === 'unwind')) return;
      throw error;
    }
    if (!ABORT) requestAnimationFrame(onAnimationFrame);
  }
  requestAnimationFrame(onAnimationFrame);
});

// The browser paints after its animation-frame callbacks, so a timeout set
// in one runs once that frame is on the screen.
EM_JS(void, CallAfterNextPaint, (), {
  requestAnimationFrame(function() {
    setTimeout(function() {
      if (!ABORT) Module._qeb_first_frame_shown();
    }, 0);
  });
});

// clang-format on

}  // namespace

void AfterFirstFrameShown(void (*task)()) {
  if (firstFrameShown) return task();
  if (tasksAfterFirstFrame.empty()) CallAfterNextPaint();
  tasksAfterFirstFrame.push_back(task);
}

void RunOnAnimationFrames(DemoFrameFunction frame) {
  demoFrame = frame;
  DrawOneFrame();
  EM_ASM({
    if (Module.qebFirstFrame) Module.qebFirstFrame();
  });
}

extern "C" {

// The click on the cover: the show, the sound and full screen start
// together, inside the click, which the browser requires for the last two.
EMSCRIPTEN_KEEPALIVE void qeb_start() {
  if (started || !demoFrame) return;
  RunTasksAfterFirstFrame();
  started = true;
  StartSoundtrackPlayback();
  StartShowInWindow();
  RunAnimationFrameLoop();
}

// An animation frame of the running show: a demo frame when it is due.
EMSCRIPTEN_KEEPALIVE void qeb_animation_frame(double time) {
  if (started && PaceAnimationFrame(pacer, time)) DrawOneFrame();
}

// Draws count frames at once while the show waits for its start. Returns
// the number of frames drawn so far.
EMSCRIPTEN_KEEPALIVE int qeb_step(int count) {
  if (!started && demoFrame)
    for (int i = 0; i < count; ++i) DrawOneFrame();
  return framesDrawn;
}

EMSCRIPTEN_KEEPALIVE int qeb_frame() { return framesDrawn; }

EMSCRIPTEN_KEEPALIVE void qeb_first_frame_shown() { RunTasksAfterFirstFrame(); }

}  // extern "C"
