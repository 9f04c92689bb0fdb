// A page written by "qeb page" from the installed packages for a show that
// qeb-make made from two solid pictures and a six-second song: the show's own
// opening picture at frame 1, its preview picture, and its own soundtrack,
// fetched after frame 1.
//   QEB_WEB_PAGE_MADE  the page (scripts/run-web-tests.sh writes it)
//   QEB_NATIVE_FRAMES  made-tick-1.png, the Linux build's frame 1 of that show
'use strict';

const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

// As frames.test.js compares SwiftShader's frames with llvmpipe's.
const tolerance = { threshold: 48, meanAbs: 4, shareBeyond: 0.03 };

describe('a page written by qeb page for a made show', h.onlyIn(['chromium'], 'the data, the same in every engine'), () => {
  const shared = h.pageForTests(h.input('QEB_WEB_PAGE_MADE'));
  const native = (name) => path.join(h.input('QEB_NATIVE_FRAMES'), name);

  test('frame 1 shows the made show, as the Linux build draws it', async () => {
    const { page, dialogs, errors } = shared.session;
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);
    const now = await h.state(page);
    assert.equal(now.frame, 1);
    assert.equal(now.exitCode, null);
    const picture = await h.readCanvas(page);
    fs.writeFileSync(h.artifactPath('made-tick-1.png'), picture.png);
    const made = h.difference(picture, await h.decodePng(page, native('made-tick-1.png')), tolerance.threshold);
    console.log(`made show, frame 1: mean ${made.meanAbs.toFixed(2)}, beyond: ${(100 * made.shareBeyond).toFixed(2)}%`);
    assert.ok(made.meanAbs <= tolerance.meanAbs && made.shareBeyond <= tolerance.shareBeyond, 'too far');
    // The opening picture stands in the middle of the first frame, above
    // the title: there the first picture's magenta (230, 20, 200), which
    // the default data never shows (grey there), darkened under the title
    // and fogged.
    const mean = [0, 0, 0];
    for (let y = 180; y < 200; ++y) {
      for (let x = 290; x < 310; ++x) {
        for (let c = 0; c < 3; ++c) mean[c] += picture.rgba[(y * picture.width + x) * 4 + c] / 400;
      }
    }
    const [r, g, b] = mean;
    assert.ok(r > g + 25 && b > g + 25, `the middle of frame 1 is ${mean.map(Math.round)}, not the made show's magenta`);
  });

  test('the link preview is the show\'s opening picture, at its own size', async () => {
    const { page } = shared.session;
    const preview = await page.evaluate(async () => {
      const meta = (name) => document.querySelector(`meta[property="${name}"]`).content;
      const bitmap = await createImageBitmap(await (await fetch(meta('og:image'))).blob());
      const copy = document.createElement('canvas');
      copy.width = bitmap.width;
      copy.height = bitmap.height;
      copy.getContext('2d').drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, said: [meta('og:image:width'), meta('og:image:height')],
        corner: Array.from(copy.getContext('2d').getImageData(2, 2, 1, 1).data) };
    });
    assert.deepEqual(preview.said, [String(preview.width), String(preview.height)]);
    assert.equal(preview.width, 256);
    // The first picture's magenta (230, 20, 200), darkened under the title.
    const [r, g, b] = preview.corner;
    assert.ok(r > 2 * g + 20 && b > 2 * g + 20 && r > 60, `corner ${preview.corner}`);
  });

  test('its own soundtrack is fetched after frame 1 and plays', async () => {
    const { page } = shared.session;
    await h.clickCanvas(page);
    const sound = await h.soundtrackPlaying(page);
    assert.ok(sound.fetched > sound.firstFrame, JSON.stringify(sound));
    // The six-second song, not the default soundtrack's 234 s.
    assert.ok(sound.seconds > 5 && sound.seconds < 8, JSON.stringify(sound));
    assert.equal((await h.state(page)).exitCode, null);
  });
});
