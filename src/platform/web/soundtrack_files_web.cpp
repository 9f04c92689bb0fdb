// Fetching the soundtrack's files after the first frame. The page fetches
// them (index.html, with its own loader, qeb-soundtrack.data.js); this side
// waits for the first frame to be shown, asks for them and runs the task
// once the page says they have arrived or could not be had.
#include "platform/soundtrack_files.h"

#include "platform/frame_loop.h"

#include <emscripten/emscripten.h>

namespace {

void (*taskAfterFetch)() = nullptr;

// The page fetches the files and calls qeb_soundtrack_files_arrived.
void AskPageForFiles() {
  EM_ASM({ Module.qebFetchSoundtrack(); });
}

}  // namespace

void FetchSoundtrackFilesThen(void (*task)()) {
  taskAfterFetch = task;
  AfterFirstFrameShown(AskPageForFiles);
}

extern "C" EMSCRIPTEN_KEEPALIVE void qeb_soundtrack_files_arrived() {
  void (*task)() = taskAfterFetch;
  taskAfterFetch = nullptr;
  if (task) task();
}
