// The browser engines the page is tested in, behind the one face the tests
// use: a browser with newPage() and close(), and pages with puppeteer's
// names for what the tests do (goto, evaluate, waitForFunction, keyboard,
// mouse, $, $eval, click, screenshot, setViewport, close, and the events
// 'dialog' and 'pageerror').
//   chromium  Debian's Chromium, headless, driven by puppeteer-core (CDP)
//   firefox   Debian's Firefox ESR on the display the tests run on (it has
//             no WebGL headless here), by puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser on that display, started by
//             WebKitWebDriver and driven by selenium-webdriver (WebDriver
//             classic): one browser session a page
// QEB_WEB_ENGINE names the engine (chromium by default).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const puppeteer = require('puppeteer-core');

const engine = process.env.QEB_WEB_ENGINE || 'chromium';
const engines = ['chromium', 'firefox', 'webkit'];
if (!engines.includes(engine)) throw new Error(`QEB_WEB_ENGINE=${engine}: not one of ${engines.join(', ')}`);

// What each engine's driver can do beyond the common face.
const can = {
  // A script run before the page's own (puppeteer's evaluateOnNewDocument).
  beforeScripts: engine !== 'webkit',
  // Touch and a phone's viewport (CDP's emulation).
  touch: engine === 'chromium',
  // Command-line switches, such as turning WebGL off.
  switches: engine === 'chromium',
};

function launchChromium(extraArgs) {
  return puppeteer.launch({
    executablePath: process.env.QEB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // As root in a container the sandbox cannot start; SwiftShader is
    // Chromium's WebGL when there is no GPU, which newer versions only
    // allow when asked. The browser draws its own window in software, as
    // it does on a machine without a GPU: on SwiftShader each of its frames
    // took about 20 ms of CPU beside the page.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-gpu-compositing',
      '--mute-audio', '--window-size=800,600', ...extraArgs],
    defaultViewport: { width: 800, height: 600 },
    protocolTimeout: 300000,
  });
}

// Puppeteer's key names that Firefox's BiDi input does not know.
const bidiKeys = { Space: ' ', KeyB: 'b' };

async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.QEB_FIREFOX || '/usr/bin/firefox-esr',
    headless: false,
    defaultViewport: { width: 800, height: 600 },
    protocolTimeout: 300000,
  });
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async () => {
    const page = await newPage();
    for (const name of ['press', 'down', 'up']) {
      const original = page.keyboard[name].bind(page.keyboard);
      page.keyboard[name] = (key, ...rest) => original(bidiKeys[key] || key, ...rest);
    }
    return page;
  };
  return browser;
}

// A free port on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver, and a MiniBrowser session for each page.
async function launchWebKit() {
  const webdriver = require('selenium-webdriver');
  const port = await freePort();
  const driver = spawn(process.env.QEB_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  const stopped = new Promise((resolve) => driver.once('exit', resolve));
  const url = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; ++tries) {
    const up = await fetch(`${url}/status`).then((r) => r.ok, () => false);
    if (up) break;
    if (driver.exitCode !== null || tries > 200) throw new Error('WebKitWebDriver did not start');
    await new Promise((done) => setTimeout(done, 50));
  }
  const pages = new Set();
  return {
    async newPage() {
      const session = await new webdriver.Builder().usingServer(url).withCapabilities({
        browserName: 'MiniBrowser',
        unhandledPromptBehavior: 'ignore',
        'webkitgtk:browserOptions': {
          binary: process.env.QEB_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
          args: ['--automation'],
        },
      }).build();
      await session.manage().setTimeouts({ script: 300000 });
      const page = new WebDriverPage(session, webdriver, () => pages.delete(page));
      pages.add(page);
      await page.setViewport({ width: 800, height: 600 });
      return page;
    },
    async close() {
      for (const page of [...pages]) await page.close();
      driver.kill();
      await stopped;
    },
  };
}

// Puppeteer's key names as WebDriver's key values.
function webDriverKey(Key, name) {
  const named = { Enter: Key.RETURN, Space: ' ', Escape: Key.ESCAPE, Tab: Key.TAB, F1: Key.F1,
    ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN };
  if (named[name]) return named[name];
  const letter = /^Key([A-Z])$/.exec(name);
  if (letter) return letter[1].toLowerCase();
  if (name.length === 1) return name;
  throw new Error(`no WebDriver key for ${name}`);
}

// A page in its own MiniBrowser, with puppeteer's names. WebDriver classic
// reports no dialogs and no page errors as events: a dialog shows as the
// error of the next command, which then records and accepts it and runs the
// command again; errors are gathered by a listener put in once the page has
// loaded, and handed over with each script's result.
class WebDriverPage {
  constructor(session, webdriver, onClose) {
    this.session = session;
    this.webdriver = webdriver;
    this.onClose = onClose;
    this.listeners = { dialog: [], pageerror: [] };
    const page = this;
    const keys = (name, down, up) => async (key, options = {}) => {
      const value = webDriverKey(webdriver.Key, key);
      let actions = session.actions();
      if (down) actions = actions.keyDown(value);
      if (down && up && options.delay) actions = actions.pause(options.delay);
      if (up) actions = actions.keyUp(value);
      await page.command(() => actions.perform());
    };
    this.keyboard = { press: keys('press', true, true), down: keys('down', true, false), up: keys('up', false, true) };
    this.mouse = {
      click: (x, y) => page.command(() => session.actions()
        .move({ x: Math.round(x), y: Math.round(y), origin: webdriver.Origin.VIEWPORT }).click().perform()),
    };
  }

  on(event, listener) {
    this.listeners[event].push(listener);
  }

  // Runs a WebDriver command, answering the dialogs that stand in its way
  // with OK. `again` is false for a command that must not be repeated.
  async command(run, again = true) {
    for (;;) {
      try {
        return await run();
      } catch (error) {
        if (!(error instanceof this.webdriver.error.UnexpectedAlertOpenError)) throw error;
        const alert = await this.session.switchTo().alert();
        const message = await alert.getText();
        await alert.accept();
        for (const listener of this.listeners.dialog)
          listener({ type: () => 'dialog', message: () => message, accept: async () => {} });
        if (!again) return undefined;
      }
    }
  }

  async goto(url) {
    await this.command(() => this.session.get(url), false);
    await this.command(() => this.session.executeScript(() => {
      window.qebPageErrors = [];
      window.addEventListener('error', (event) => window.qebPageErrors.push(String(event.error || event.message)));
      window.addEventListener('unhandledrejection', (event) => window.qebPageErrors.push(String(event.reason)));
    }));
  }

  // Runs fn(...args) in the page (awaited if it gives a promise).
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      const errors = () => (window.qebPageErrors || []).splice(0);
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value: value === undefined ? null : value, errors: errors() }),
              (error) => done({ thrown: String(error && error.stack || error), errors: errors() }));`;
    // A dialog that opens while the script waits ends it with no result:
    // once answered, the script runs again.
    let result = null;
    for (let tries = 0; result === null && tries < 5; ++tries)
      result = await this.command(() => this.session.executeAsyncScript(script, ...args));
    if (result === null) throw new Error('the page gave no result');
    for (const error of result.errors) for (const listener of this.listeners.pageerror) listener(error);
    if (result.thrown !== undefined) throw new Error(`in the page: ${result.thrown}`);
    return result.value;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const deadline = Date.now() + (options.timeout ?? 30000);
    // Only whether it holds comes back: the value may be a page object.
    const holds = `(...args) => !!(${fn})(...args)`;
    for (;;) {
      const value = await this.evaluate(holds, ...args);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`waitForFunction timed out: ${fn}`);
      await new Promise((done) => setTimeout(done, typeof options.polling === 'number' ? options.polling : 50));
    }
  }

  $eval(selector, fn, ...args) {
    return this.evaluate((s, source, rest) => {
      const element = document.querySelector(s);
      if (!element) throw new Error(`no element ${s}`);
      return (0, eval)(`(${source})`)(element, ...rest);
    }, selector, String(fn), args);
  }

  async $(selector) {
    const present = await this.evaluate((s) => !!document.querySelector(s), selector);
    if (!present) return null;
    return {
      boundingBox: () => this.evaluate((s) => {
        const box = document.querySelector(s).getBoundingClientRect();
        return { x: box.x, y: box.y, width: box.width, height: box.height };
      }, selector),
    };
  }

  async click(selector) {
    const box = await (await this.$(selector)).boundingBox();
    await this.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }

  async screenshot({ path }) {
    const png = Buffer.from(await this.command(() => this.session.takeScreenshot()), 'base64');
    if (path) fs.writeFileSync(path, png);
    return png;
  }

  // The window sized so that the page's viewport is as asked, as far as the
  // browser's window allows (MiniBrowser keeps a toolbar above the page and
  // its windows no narrower than the toolbar).
  async setViewport({ width, height }) {
    const window = this.session.manage().window();
    for (let tries = 0; tries < 3; ++tries) {
      const outer = await window.getRect();
      const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      await window.setRect({ x: 0, y: 0, width: width + outer.width - inner[0], height: height + outer.height - inner[1] });
    }
  }

  evaluateOnNewDocument() {
    throw new Error("WebKitGTK's WebDriver runs no script before the page's own");
  }

  async close() {
    if (!this.session) return;
    const session = this.session;
    this.session = null;
    this.onClose();
    await session.quit().catch(() => {});
  }
}

function launchBrowser(extraArgs = []) {
  if (extraArgs.length > 0 && !can.switches) throw new Error(`${engine} is started without switches`);
  if (engine === 'firefox') return launchFirefox();
  if (engine === 'webkit') return launchWebKit();
  return launchChromium(extraArgs);
}

// For node:test's options: runs where the engine is one of `only`, and is
// skipped elsewhere with the reason given.
function onlyIn(only, why) {
  return { skip: only.includes(engine) ? false : `${engine}: ${why}` };
}

module.exports = { engine, can, launchBrowser, onlyIn };
