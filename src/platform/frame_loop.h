// The browser's frame loop. A page must return to the browser after every
// frame, so the demo's loop becomes a function the browser calls once per
// animation frame. Only the browser build has this service.
#pragma once

// Handles what is waiting and draws one frame. Ends the process itself
// (process_exit.h) when the show is over.
using DemoFrameFunction = void (*)();

// Draws the first frame at once: the picture under the page's "click to
// start" cover. From the start of the show on (the click, or the page
// script's start()), draws one frame per animation frame. While the show
// waits, the page's script may draw frames at once (step). Returns at once.
void RunOnAnimationFrames(DemoFrameFunction frame);
// Runs task once the first frame is on the screen, in a task of its own
// (the page then waits for its start click), or at the latest when the
// show starts or a second frame is drawn, whichever comes first. Tasks run
// in the order given; nothing runs once the process has ended.
void AfterFirstFrameShown(void (*task)());
