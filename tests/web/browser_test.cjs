// Plays the web build in Debian's headless Chromium as a phone would: a
// landscape touch screen (780x360 CSS px at device scale 3, 2340x1080
// pixels). It taps through consent, the main menu and the level selection
// into a race, holds GAS with one finger while the other steers, checks from
// the game's own report that the race runs, then reloads the page (and later
// restarts the browser on the same profile) and checks that the coins and
// the unlocked levels are still there. Screenshots go to the output folder.
//
//   node browser_test.cjs URL OUT_DIR
// Prints its figures; exits non-zero on the first failed check.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const out = process.argv[3] || 'build-web/browser-test';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(out, { recursive: true });

const phone = { width: 780, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const phoneUA = 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/156.0.0.0 Mobile Safari/537.36';

let failures = 0;
function check(ok, what, detail) {
  console.log(`  ${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== undefined ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}
function fatal(what) {
  console.log(`  FAIL ${what}`);
  throw new Error(what);
}
// The HUD's race clock ("m:ss") in seconds.
function clock(r) {
  const m = /^(\d+):(\d+)/.exec((r && r.hud_clock) || '');
  return m ? Number(m[1]) * 60 + Number(m[2]) : -1;
}
// The player's heading in degrees about the vertical, and the turn between two.
function heading(r) {
  const f = r && r.player && r.player.forward;
  return f ? (Math.atan2(f[0], f[2]) * 180) / Math.PI : NaN;
}
function turn(a, b) {
  return ((b - a + 540) % 360) - 180;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function launch(profile, size) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      `--window-size=${size.width},${size.height}`],
  });
}

class Game {
  constructor(page) {
    this.page = page;
    this.cdp = null;
    this.logs = [];
    page.on('console', (m) => this.logs.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => this.logs.push(`[pageerror] ${e.message}`));
  }
  async open(url) {
    this.cdp = await this.page.createCDPSession();
    await this.page.goto(url, { waitUntil: 'load' });
  }
  report() {
    return this.page.evaluate(() => (window.rfReport ? window.rfReport() : null));
  }
  async until(what, fn, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const r = await this.report();
      const v = r && fn(r);
      if (v) return r;
      if (Date.now() > end) {
        const race = r && r.race ? `, race ${r.race.outcome} after ${r.race.race_seconds.toFixed(0)} s` : '';
        const bot = r && r.autopilot ? `, bot ${r.autopilot.wins} won ${r.autopilot.losses} lost` : '';
        fatal(`${what} (waited ${ms / 1000} s; scene ${r && r.scene}, frames ${r && r.frames}${race}${bot})`);
      }
      await sleep(100);
    }
  }
  // A widget's centre in CSS pixels, or null when the game shows none by that name.
  widget(name) {
    return this.page.evaluate((n) => {
      if (!Module.rfReady) return null;
      const w = JSON.parse(Module.ccall('rf_widget', 'string', ['string'], [n]));
      if (!w) return null;
      const c = document.getElementById('canvas');
      return { x: (w.x * c.clientWidth) / w.width, y: (w.y * c.clientHeight) / w.height };
    }, name);
  }
  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 6, radiusY: 6, force: 1 })),
    });
  }
  async tap(name, ms = 20000) {
    const end = Date.now() + ms;
    let at;
    while (!(at = await this.widget(name))) {
      if (Date.now() > end) fatal(`no "${name}" on screen`);
      await sleep(100);
    }
    await this.touch('touchStart', [{ ...at, id: 1 }]);
    await sleep(80);
    await this.touch('touchEnd', []);
    console.log(`  tapped ${name} at ${at.x.toFixed(0)},${at.y.toFixed(0)}`);
    await sleep(400);
  }
  async shot(name) {
    const file = path.join(out, name);
    await this.page.screenshot({ path: file });
    console.log(`  screenshot ${file}`);
  }
}

// Frame intervals measured by the browser's own frame callback.
async function measureFrames(page, seconds) {
  return page.evaluate(
    (s) =>
      new Promise((resolve) => {
        const times = [];
        const end = performance.now() + s * 1000;
        // The browser's own callback, not the timing wrapper round the game's.
        const raf = window.rfRaf || window.requestAnimationFrame.bind(window);
        function f(t) {
          times.push(t);
          if (t < end) raf(f);
          else resolve(times);
        }
        raf(f);
      }),
    seconds,
  );
}
function percentiles(times) {
  const d = [];
  for (let i = 1; i < times.length; i++) d.push(times[i] - times[i - 1]);
  d.sort((a, b) => a - b);
  const at = (q) => d[Math.min(d.length - 1, Math.round(q * (d.length - 1)))];
  const span = (times[times.length - 1] - times[0]) / 1000;
  return { fps: (times.length - 1) / span, p50: at(0.5), p95: at(0.95), p99: at(0.99), max: d[d.length - 1] };
}

async function playToRace(game) {
  // A first run asks for the language first; then the menu may show the car
  // selection or the level panel, as a player would meet them.
  for (let step = 0; step < 20; step++) {
    const r = await game.report();
    if (r && r.scene !== 'main_menu' && r.scene !== 'startup' && r.race) return r;
    let tapped = false;
    for (const name of ['Language1', 'LevelBtn1', 'NextLevel', 'Play']) {
      if (await game.widget(name)) {
        await game.tap(name);
        tapped = true;
        await sleep(600);
        if (name === 'Play') await game.shot('02b-after-play.png');
        break;
      }
    }
    if (!tapped) await sleep(500);
  }
  fatal('the menu did not lead into a race');
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'roadfire-chromium-'));
  console.log(`browser test: ${url} in ${chromium}, phone ${phone.width}x${phone.height} CSS px at scale ${phone.deviceScaleFactor}`);
  let browser = await launch(profile, phone);
  try {
    let page = await browser.newPage();
    await page.setUserAgent(phoneUA);
    await page.emulate({ viewport: phone, userAgent: phoneUA });
    let game = new Game(page);
    await game.open(url);

    // First interactive frame: the game has drawn a frame of its start-up scene.
    const first = await game.until('a first frame', (r) => r.frames >= 1);
    const firstMs = await page.evaluate(() => performance.now());
    console.log(`figure: first interactive frame ${firstMs.toFixed(0)} ms after navigation (goal <= 3000 ms) ${firstMs <= 3000 ? 'met' : 'MISSED'}`);
    check(first.window === true, 'the game runs with its canvas (not headless)');
    await sleep(300);
    await game.shot('01-consent.png');

    await game.tap('Agree');
    await game.until('the main menu', (r) => r.scene === 'main_menu', 30000);
    await sleep(1500);
    await game.shot('02-menu.png');

    let r = await playToRace(game);
    console.log(`  race scene ${r.scene}, level ${r.race.level}`);
    await sleep(1500);
    await game.shot('03-race-start.png');
    if (await game.widget('Start')) await game.tap('Start');
    // The countdown, then the player's turn.
    await sleep(4000);

    const gas = await game.widget('Gas');
    const right = await game.widget('Right');
    const left = await game.widget('Left');
    if (!gas || !right || !left) fatal('the race shows no GAS or steering buttons');
    const r0 = await game.report();
    const p0 = r0.player && r0.player.position;
    // One thumb holds GAS the whole time; the other steers right, then left.
    await game.touch('touchStart', [{ ...gas, id: 1 }]);
    await sleep(2500);
    const h0 = heading(await game.report());
    await game.touch('touchStart', [{ ...gas, id: 1 }, { ...right, id: 2 }]);
    await sleep(1500);
    await game.shot('04-race-steer.png');
    await game.touch('touchEnd', [{ ...gas, id: 1 }]);
    const h1 = heading(await game.report());
    await game.touch('touchStart', [{ ...gas, id: 1 }, { ...left, id: 3 }]);
    await sleep(1500);
    await game.touch('touchEnd', [{ ...gas, id: 1 }]);
    const h2 = heading(await game.report());
    const turnRight = turn(h0, h1), turnLeft = turn(h1, h2);
    check(Math.abs(turnRight) > 3 && Math.abs(turnLeft) > 3 && Math.sign(turnRight) !== Math.sign(turnLeft),
      'steering by touch while GAS is held turns the car one way, then the other',
      `${turnRight.toFixed(1)} deg, then ${turnLeft.toFixed(1)} deg`);
    // Frame rate while driving on.
    const times = await measureFrames(page, 4);
    const r1 = await game.report();
    await game.touch('touchEnd', []);
    const p1 = r1.player && r1.player.position;

    check(r1.frames > r0.frames + 20, 'frames advance', `${r0.frames} -> ${r1.frames}`);
    check(clock(r0) >= 0 && clock(r1) >= clock(r0) + 3, 'the HUD clock counts', `${r0.hud_clock} -> ${r1.hud_clock}`);
    const moved = p0 && p1 ? Math.hypot(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]) : 0;
    check(moved > 10, 'the car moves under GAS', `${moved.toFixed(1)} m`);
    check(r1.log_errors === 0, 'no errors logged', r1.log_errors);
    check(r1.audio_device === 'sdl:emscripten', "sound plays through the browser's Web Audio", r1.audio_device);
    const fp = percentiles(times);
    console.log(`figure: race at ${phone.width * phone.deviceScaleFactor}x${phone.height * phone.deviceScaleFactor} px: ` +
      `${fp.fps.toFixed(1)} fps, frame p50 ${fp.p50.toFixed(1)} ms, p95 ${fp.p95.toFixed(1)} ms, p99 ${fp.p99.toFixed(1)} ms, max ${fp.max.toFixed(1)} ms`);

    // The level to its end: the game's own player bot drives it (a flag in the
    // address), and the win is saved as a player's would be.
    // (At device scale 1 while it drives: software GL draws a ninth of the pixels.)
    await page.setViewport({ ...phone, deviceScaleFactor: 1 });
    await page.goto(url + '?args=--autoplay%20--autoplay-levels%201', { waitUntil: 'load' });
    const won = await game.until('the bot wins level 1',
      (x) => x.autopilot && x.autopilot.wins >= 1 && x.race && x.race.outcome === 'won', 600000);
    await page.setViewport(phone);
    await sleep(3000);
    await game.shot('05-level-end.png');
    const keep = { coins: won.prefs.total_coins, levels: won.prefs.levels_unlocked };
    console.log(`  after the win: ${JSON.stringify(keep)} (race ${won.race.race_seconds.toFixed(1)} s, ` +
      `${won.race.coins_awarded} coins awarded)`);
    check(keep.levels >= 2 && keep.coins > 10, 'the win unlocked a level and paid coins', JSON.stringify(keep));
    await sleep(3500);  // the periodic copy also takes the files beside the store

    await page.goto(url, { waitUntil: 'load' });
    let again = await game.until('a first frame after the reload', (x) => x.frames >= 1);
    check(again.prefs.total_coins === keep.coins && again.prefs.levels_unlocked === keep.levels,
      'coins and unlocked levels survive a reload', JSON.stringify({ coins: again.prefs.total_coins, levels: again.prefs.levels_unlocked }));
    await sleep(1500);
    check(!(await game.widget('Agree')), 'the consent answer survives a reload');
    await game.shot('06-after-reload.png');
    fs.writeFileSync(path.join(out, 'log.txt'), game.logs.join('\n') + '\n');

    await browser.close();
    browser = await launch(profile, phone);
    page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: phoneUA });
    game = new Game(page);
    await game.open(url);
    again = await game.until('a first frame after the browser restart', (x) => x.frames >= 1);
    check(again.prefs.total_coins === keep.coins && again.prefs.levels_unlocked === keep.levels,
      'coins and unlocked levels survive a browser restart', JSON.stringify({ coins: again.prefs.total_coins, levels: again.prefs.levels_unlocked }));

    // The cross-promotion through the browser's fetch: the sample content
    // served beside the page, named by a settings file the page reads.
    const origin = new URL(url).origin;
    const promoSettings = (geo) => JSON.stringify({
      local_host: `${origin}/promo`, global_host: `${origin}/promo`,
      geo_page: geo, more_games_page: `${origin}/promo/rfmore/rfmore_1.html`,
    });
    fs.writeFileSync(path.join(out, 'promo-settings.json'), promoSettings(`${origin}/promo/geo.json`));
    // A country lookup whose answer is far past the text cap: refused while it arrives.
    fs.writeFileSync(path.join(out, 'capped-settings.json'), promoSettings(`${origin}/roadfire.data`));
    await page.goto(url + '?settings=browser-test/promo-settings.json', { waitUntil: 'load' });
    try {
      const p = await game.until('cross-promotion pictures downloaded',
        (x) => x.ads && x.ads.internet && x.ads.inst_pictures_received > 0, 60000);
      check(true, 'cross-promotion downloaded through fetch',
        `${p.ads.inst_pictures_received} interstitial pictures, ${p.ads.native_icons_received} icons, country "${p.ads.country}"`);
    } catch (e) {
      check(false, 'cross-promotion downloaded through fetch', e.message);
    }
    await sleep(1000);
    await game.shot('07-menu-promo.png');
    await page.goto(url + '?settings=browser-test/capped-settings.json', { waitUntil: 'load' });
    await game.until('the menu with a capped lookup', (x) => x.scene === 'main_menu', 30000);
    await sleep(3000);
    const capped = game.logs.find((l) => l.includes('roadfire.data') && l.includes('larger than'));
    const still = await game.report();
    await sleep(1000);
    check(!!capped && (await game.report()).frames > still.frames, 'an answer past its byte cap is refused and the game goes on',
      capped || 'no such log line');

    // A 20:9 phone: the menu keeps its safe margins.
    await page.setViewport({ width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    await game.until('the main menu at 20:9', (x) => x.scene === 'main_menu', 30000);
    await sleep(1500);
    await game.shot('08-menu-20x9.png');

    // The frame rate goal's size: 1280x720 at scale 1, the bot racing.
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    // How long the page's frame callbacks (the game's frame) hold the main
    // thread: short ones with slow frames mean the browser's GPU side is the limit.
    await page.evaluateOnNewDocument(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.rfRaf = raf;
      window.rfCallbackMs = [];
      window.requestAnimationFrame = (cb) => raf((t) => {
        const t0 = performance.now();
        cb(t);
        window.rfCallbackMs.push(performance.now() - t0);
      });
    });
    await page.goto(url + '?args=--autoplay', { waitUntil: 'load' });
    await game.until('a race at 1280x720', (x) => x.race && clock(x) >= 3, 120000);
    await page.evaluate(() => { window.rfCallbackMs.length = 0; });
    const t720 = percentiles(await measureFrames(page, 10));
    const held = (await page.evaluate(() => window.rfCallbackMs.slice())).sort((a, b) => a - b);
    const heldAt = (q) => (held.length ? held[Math.min(held.length - 1, Math.round(q * (held.length - 1)))] : NaN);
    console.log(`figure: race at 1280x720 px: ${t720.fps.toFixed(1)} fps, frame p50 ${t720.p50.toFixed(1)} ms, ` +
      `p95 ${t720.p95.toFixed(1)} ms, p99 ${t720.p99.toFixed(1)} ms, max ${t720.max.toFixed(1)} ms ` +
      `(goal 60 fps) ${t720.fps >= 58 ? 'met' : 'MISSED'}; main thread in frame callbacks p50 ` +
      `${heldAt(0.5).toFixed(1)} ms, p95 ${heldAt(0.95).toFixed(1)} ms; load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`);
    await game.shot('09-race-1280x720.png');

    // The same race with the 3D scene at every pixel, for the comparison.
    await page.goto(url + '?args=' + encodeURIComponent('--autoplay --pref render_scale:float=1'), { waitUntil: 'load' });
    await game.until('a race at 1280x720, full resolution', (x) => x.race && clock(x) >= 3, 120000);
    const full = percentiles(await measureFrames(page, 10));
    console.log(`figure: race at 1280x720 px, 3D at full resolution: ${full.fps.toFixed(1)} fps, frame p50 ` +
      `${full.p50.toFixed(1)} ms, p95 ${full.p95.toFixed(1)} ms, p99 ${full.p99.toFixed(1)} ms; ` +
      `load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`);
    await game.shot('10-race-1280x720-full-resolution.png');
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(
  () => {
    console.log(failures === 0 ? 'browser test: 1 passed, 0 failed' : `browser test: 0 passed, 1 failed (${failures} checks)`);
    process.exit(failures === 0 ? 0 : 1);
  },
  (e) => {
    console.log(e.stack);
    console.log(`browser test: 0 passed, 1 failed (${e.message})`);
    process.exit(1);
  },
);
