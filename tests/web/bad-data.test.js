// Pages packed with a broken data set, and a browser without WebGL: the same
// boxes and exit codes as on Linux, the end screen, never a hang.
//   QEB_WEB_PAGE_NO_MP3       the default data without Data/demo.mp3
//   QEB_WEB_PAGE_NO_PICTURES  the default data without any .bmp file
//   QEB_WEB_PAGE_LONG_MP3     the default data with 40 minutes of MP3 at 8 kbit/s
//   QEB_WEB_PAGE_BROKEN_PICTURE the default data with Data/anim2/anim_50.bmp
//                             cut short
//   QEB_WEB_PAGE_MADE_NO_LIST the page qeb page wrote, without its soundtrack's
//                             file list (qeb-soundtrack.data.js.metadata)
//   QEB_WEB_PAGE_MADE         the page qeb page wrote
//   QEB_WEB_PAGE              the default page
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

// The soundtrack's loader, its package or its file list, as a server or
// the network may spoil them: each name the page asks for, and what it gets
// instead (a failed request, or a response with this body).
const brokenList = (body) => ({ 'qeb-soundtrack.data.js.metadata': { body, type: 'application/json' } });
const spoilt = {
  notJson: brokenList('{"files": [{"filename": "/Data/demo.mp3", '),
  outside: brokenList('{"files": [{"filename": "/Data/demo.mp3", "start": 0, "end": 99999999}]}'),
  packageLost: { 'qeb-soundtrack.data': 'failed' },
  otherLoader: { 'qeb-soundtrack.data.js': { body: 'var Module = Module || {};', type: 'text/javascript' } },
};

// Runs before the page loads: the requests named in `answers` get their answer.
function spoil(answers) {
  return async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const answer = answers[new URL(request.url()).pathname.split('/').pop()];
      if (answer === undefined) request.continue();
      else if (answer === 'failed') request.abort('failed');
      else request.respond({ status: 200, contentType: answer.type, body: answer.body });
    });
  };
}

// Each case: the page (and what spoils its requests), the box the viewer
// gets (caption and text), the exit code. The soundtrack is looked for when
// the show starts, so the missing one shows after the click; a soundtrack
// whose files cannot be had is a missing one.
const noSoundtrack = ['MP3Player', 'Er is geen file aanwezig met de naam : Data/demo.mp3'];
const cases = [
  {
    name: 'no soundtrack',
    page: 'QEB_WEB_PAGE_NO_MP3',
    box: ['MP3Player', 'Er is geen file aanwezig met de naam : Data/demo.mp3'],
    exitCode: 1,
  },
  {
    name: 'its soundtrack\'s file list missing from a page by qeb page',
    page: 'QEB_WEB_PAGE_MADE_NO_LIST',
    box: ['MP3Player', 'Er is geen file aanwezig met de naam : Data/demo.mp3'],
    exitCode: 1,
  },
  { name: 'its soundtrack\'s file list not JSON', page: 'QEB_WEB_PAGE', answers: spoilt.notJson, box: noSoundtrack, exitCode: 1 },
  {
    name: 'its soundtrack\'s file list pointing outside the package',
    page: 'QEB_WEB_PAGE_MADE',
    answers: spoilt.outside,
    box: noSoundtrack,
    exitCode: 1,
  },
  { name: 'its soundtrack\'s package lost on the way', page: 'QEB_WEB_PAGE', answers: spoilt.packageLost, box: noSoundtrack, exitCode: 1 },
  { name: 'another loader for its soundtrack', page: 'QEB_WEB_PAGE', answers: spoilt.otherLoader, box: noSoundtrack, exitCode: 1 },
  {
    name: 'no pictures',
    page: 'QEB_WEB_PAGE_NO_PICTURES',
    box: ['ERROR', 'Initialization Failed.'],
    exitCode: 0,
  },
];

// Other engines: the broken picture below stands for the bad data.
const chromiumOnly = h.onlyIn(['chromium'], 'the broken picture stands for the bad data');

for (const { name, page: pageDir, answers, box, exitCode } of cases) {
  test(`a data set with ${name} ends with its box and ${exitCode}`, chromiumOnly, async () => {
    const server = await h.servePage(h.input(pageDir));
    const browser = await h.launchBrowser();
    try {
      const { page, dialogs, errors } = await h.openPage(browser, server.url, null, answers && spoil(answers));
      if ((await h.state(page)).exitCode === null) await h.clickCanvas(page);
      const end = await h.waitForState(page, (s) => s.exitCode !== null, 30000);
      assert.equal(end.exitCode, exitCode);
      assert.equal(dialogs.length, 1, JSON.stringify(dialogs));
      const [caption, text] = box;
      assert.ok(dialogs[0].message.includes(caption) && dialogs[0].message.includes(text), dialogs[0].message);
      assert.ok(await h.isShown(page, '#ended'));
      assert.equal((await h.endScreen(page)).exitCode, String(exitCode));
      // The demo's key handlers went with it, whichever way it ended.
      assert.deepEqual(await h.defaultsPrevented(page, ['Space']), [['Space', false]]);
      await page.screenshot({ path: h.artifactPath(`${name.replace(/ /g, '-')}.png`) });
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
      server.stop();
    }
  });
}

// The cover's frame shows the maps and the begin picture, and the page reads
// the other pictures once it is on the screen: a broken one among them gives
// its box then, under the cover, and the show goes on.
test('a broken animation frame gives its box once the cover\'s frame is drawn, and the show goes on', async () => {
  const server = await h.servePage(h.input('QEB_WEB_PAGE_BROKEN_PICTURE'));
  const browser = await h.launchBrowser();
  try {
    // Each box, and whether frame 1 had been drawn when it opened, where a
    // script can run before the page's; elsewhere the boxes as the driver
    // answered them.
    const { page, dialogs, errors } = await h.openPage(browser, server.url, null, h.can.beforeScripts ? (page) =>
      page.evaluateOnNewDocument(() => {
        const alert = window.alert.bind(window);
        window.qebBoxes = [];
        window.alert = (text) => {
          window.qebBoxes.push({ text: String(text), afterFirstFrame: performance.getEntriesByName('qeb-first-frame').length > 0 });
          alert(text);
        };
      }) : null);
    const boxCount = () => dialogs.length;
    for (const deadline = Date.now() + 30000; boxCount() === 0 && Date.now() < deadline;) {
      await h.state(page);
      await new Promise((done) => setTimeout(done, 50));
    }
    await h.clickCanvas(page);
    const running = await h.waitForState(page, (s) => s.frame > 60 || s.exitCode !== null);
    assert.equal(running.exitCode, null);
    assert.equal(dialogs.length, 1, JSON.stringify(dialogs));
    assert.match(dialogs[0].message, /Image file conversion error\./);
    if (h.can.beforeScripts) {
      const boxes = await page.evaluate(() => window.qebBoxes);
      assert.equal(boxes.length, 1, JSON.stringify(boxes));
      assert.equal(boxes[0].afterFirstFrame, true);
    }
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.stop();
  }
});

// The browser decodes the whole soundtrack into 32-bit samples: 40 minutes
// would take some 440 MiB. The page measures it first, says so, and the show
// goes on without sound instead of the tab running out of memory.
test('a soundtrack too long to decode in a page gives its box, and the show goes on silent', chromiumOnly, async () => {
  const server = await h.servePage(h.input('QEB_WEB_PAGE_LONG_MP3'));
  const browser = await h.launchBrowser();
  try {
    const { page, dialogs, errors } = await h.openPage(browser, server.url);
    await page.waitForFunction(() => performance.getEntriesByType('resource').some(
      (e) => e.name.endsWith('/qeb-soundtrack.data') && e.responseEnd > 0), { timeout: 30000 });
    await h.clickCanvas(page);
    const running = await h.waitForState(page, (s) => s.frame > 60 || s.exitCode !== null);
    assert.equal(running.exitCode, null);
    assert.equal(dialogs.length, 1, JSON.stringify(dialogs));
    assert.match(dialogs[0].message, /^MP3Player: The soundtrack plays 40:00 and takes \d+ MiB once decoded at \d+ Hz, more than the 256 MiB/);
    assert.equal(await page.evaluate(() => Module.qebAudio.buffer), null);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.stop();
  }
});

test('a browser without WebGL gets a message instead of a blank canvas', h.onlyIn(['chromium'], 'WebGL is turned off by a switch'), async () => {
  const server = await h.servePage(h.input('QEB_WEB_PAGE'));
  const browser = await h.launchBrowser(['--disable-webgl', '--disable-3d-apis']);
  try {
    const page = await browser.newPage();
    page.on('dialog', (dialog) => dialog.accept());
    await page.goto(server.url);
    await page.waitForFunction(() => {
      const message = document.querySelector('#no-webgl');
      return message && getComputedStyle(message).display !== 'none' && message.textContent.trim() !== '';
    }, { timeout: 30000 });
    assert.match(await page.$eval('#no-webgl', (e) => e.textContent), /WebGL/);
  } finally {
    await browser.close();
    server.stop();
  }
});
