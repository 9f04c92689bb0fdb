// What a phone's browser has that no engine here shows, simulated in
// Chromium before the page's own scripts run: the Fullscreen API only under
// WebKit's prefix, or none for pages at all (an iPhone); the audio context
// only as webkitAudioContext, resumed inside the tap itself; the page hidden
// and shown again; and a lost WebGL context.
//   QEB_WEB_PAGE  the default page (scripts/make-web.sh)
'use strict';

const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

// Takes the named properties off the prototypes, as a browser without them.
function withoutApis(names) {
  return (page) => page.evaluateOnNewDocument((list) => {
    for (const [owner, name] of list) delete window[owner].prototype[name];
  }, names);
}
const unprefixed = [['Element', 'requestFullscreen'], ['Document', 'fullscreenEnabled'],
  ['Document', 'fullscreenElement'], ['Document', 'exitFullscreen'], ['Document', 'fullscreen']];
const prefixed = [['Element', 'webkitRequestFullscreen'], ['Element', 'webkitRequestFullScreen'],
  ['Document', 'webkitFullscreenEnabled'], ['Document', 'webkitFullscreenElement'],
  ['Document', 'webkitCurrentFullScreenElement'], ['Document', 'webkitExitFullscreen'],
  ['Document', 'webkitCancelFullScreen'], ['Document', 'webkitIsFullScreen']];

describe("a phone's browser, simulated", h.onlyIn(['chromium'], 'simulated in one engine'), () => {
  const shared = h.browserForTests(h.input('QEB_WEB_PAGE'));

  test('only the prefixed Fullscreen API: the click and F1 use it', async () => {
    const { page, dialogs, errors } = await h.openPage(shared.browser, shared.server.url, null, withoutApis(unprefixed));
    try {
      assert.equal(await page.evaluate(() => 'requestFullscreen' in Element.prototype && 'webkitFullscreenElement' in document), true);
      await h.clickCanvas(page);
      await h.waitForState(page, (s) => s.fullscreen === true && s.frame > 5);
      assert.equal(await page.evaluate(() => document.webkitFullscreenElement.id), 'screen');
      for (const wanted of [false, true]) {
        await page.keyboard.press('F1', { delay: 100 });
        const toggled = await h.waitForState(page, (s) => s.fullscreen === wanted);
        assert.equal(await page.evaluate(() => !!document.webkitFullscreenElement), wanted);
        assert.equal((await h.waitForState(page, (s) => s.frame > toggled.frame + 5)).exitCode, null);
      }
      assert.deepEqual(dialogs, []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('no full screen for pages (an iPhone): the show fills the window, and F1 says how to get the screen', async () => {
    const { page, dialogs, errors } = await h.openPage(shared.browser, shared.server.url, null,
      withoutApis([...unprefixed, ...prefixed]));
    try {
      // No question about a window at the start, as the demo asks where a
      // full screen is refused.
      assert.deepEqual(dialogs, []);
      assert.equal(await page.evaluate(() => document.getElementById('touch-fullscreen').hidden), true);
      await h.clickCanvas(page);
      await h.waitForState(page, (s) => s.fullscreen === true && s.frame > 5);
      assert.ok(await h.isShown(page, '#window-only-note'));
      assert.equal(await h.isShown(page, '#keyboard-note'), false);
      for (const wanted of [false, true]) {
        await page.keyboard.press('F1', { delay: 100 });
        const toggled = await h.waitForState(page, (s) => s.fullscreen === wanted);
        assert.equal((await h.waitForState(page, (s) => s.frame > toggled.frame + 5)).exitCode, null);
      }
      assert.ok(await h.isShown(page, '#window-only-note'));
      // Escape is the demo's: one ends the show.
      await page.keyboard.press('Escape', { delay: 100 });
      assert.equal((await h.waitForState(page, (s) => s.exitCode !== null)).exitCode, 27);
      assert.deepEqual(dialogs, []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('webkitAudioContext, resumed inside the click; the sound pauses while the page is hidden', async () => {
    const { page, dialogs, errors } = await h.openPage(shared.browser, shared.server.url, null, (page) =>
      page.evaluateOnNewDocument(() => {
        window.webkitAudioContext = window.AudioContext;
        delete window.AudioContext;
        // The event each resume() was called in: iOS unlocks sound only in a gesture's own handler.
        window.qebResumedIn = [];
        const resume = window.webkitAudioContext.prototype.resume;
        window.webkitAudioContext.prototype.resume = function() {
          window.qebResumedIn.push(window.event ? window.event.type : null);
          return resume.call(this);
        };
      }));
    try {
      await h.clickCanvas(page);
      await h.soundRunning(page);
      assert.equal(await page.evaluate(() => typeof window.AudioContext), 'undefined');
      assert.equal((await page.evaluate(() => window.qebResumedIn))[0], 'click');
      const visibility = (hidden) => page.evaluate((hide) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hide });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hide ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await visibility(true);
      await page.waitForFunction(() => Module.qebAudio.context.state === 'suspended', { timeout: 5000 });
      await visibility(false);
      await h.soundRunning(page);
      assert.deepEqual(dialogs, []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a lost WebGL context gives a line and a reload, not a frozen picture, and stops the sound', async () => {
    const { page, errors } = await h.openPage(shared.browser, shared.server.url);
    try {
      await h.clickCanvas(page);
      await h.soundRunning(page);
      await page.evaluate(() => document.querySelector('#canvas').getContext('webgl').getExtension('WEBGL_lose_context').loseContext());
      await page.waitForFunction(() => !document.getElementById('gl-lost').hidden, { timeout: 5000 });
      assert.ok(await h.isShown(page, '#gl-lost'));
      assert.equal(await h.isShown(page, '#canvas'), false);
      await page.waitForFunction(() => Module.qebAudio.context.state === 'suspended', { timeout: 5000 });
      await Promise.all([page.waitForNavigation(), page.click('#gl-lost-reload')]);
      await page.waitForFunction(() => !!(window.qeb && window.qeb.ready), { timeout: 60000 });
      assert.equal(await h.isShown(page, '#gl-lost'), false);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
