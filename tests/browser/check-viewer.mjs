// The photo viewer of a modern gallery in headless Chromium, on a phone with touch and on
// a desktop: it opens at the photo asked for, moves on by key and swipe across index
// pages, zooms, closes back to the thumbnail, follows the address, plays a slideshow,
// and leaves the thumbnails' links alone without JavaScript.
//
// node check-viewer.mjs GALLERY_DIR [--screenshots DIR]
// The gallery holds at least two index pages of photos with image pages, viewer on.

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const require = createRequire(import.meta.url);
const args = process.argv.slice(2);
const gallery = path.resolve(args[0] ?? '');
const shotsAt = args.indexOf('--screenshots');
const screenshots = shotsAt >= 0 ? path.resolve(args[shotsAt + 1]) : null;
const urlOf = (name) => pathToFileURL(path.join(gallery, name)).href;

const screens = [
  { name: 'phone', viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
  { name: 'desktop', viewport: { width: 1280, height: 800 }, isMobile: false, hasTouch: false },
];

const problems = [];
function problem(where, text) {
  problems.push(`${where}: ${text}`);
}
// Runs one check; a step that times out is a problem, not the end of the run.
async function step(where, what, body) {
  try {
    await body();
  } catch (error) {
    problem(where, `${what}: ${error.message.split('\n')[0]}`);
  }
}

const firstPageFile = fs.readFileSync(path.join(gallery, 'index.html'), 'latin1');
const onFirstPage = [...firstPageFile.matchAll(/<li id="photo-(\d+)">/g)].map((m) => Number(m[1]));
const lastOnFirst = onFirstPage[onFirstPage.length - 1];

const openViewer = '.pswp--open';
const shownPhoto = (page) => page.evaluate(() => {
  const slide = document.querySelector('.pswp__item[aria-hidden="false"] img.pswp__img, .pswp__item:not([aria-hidden="true"]) img.pswp__img');
  return { hash: location.hash, file: location.pathname.split('/').pop(), src: slide ? slide.getAttribute('src') : null };
});
const waitForHash = (page, hash) => page.waitForFunction((wanted) => location.hash === wanted, hash, { timeout: 5000 });

async function checkAccessibility(page, where) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  }));
  for (const violation of result.violations) {
    problem(where, `axe ${violation.id} (${violation.impact}): ${violation.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }
}

async function checkScreen(browser, screen) {
  const context = await browser.newContext({ ...screen });
  const page = await context.newPage();
  const where = `${screen.name} viewer`;
  const requested = [];
  page.on('request', (request) => requested.push(decodeURIComponent(request.url())));

  // A click opens the viewer at the photo clicked, with one full-size image fetched.
  await step(where, 'a click on the second thumbnail', async () => {
    await page.goto(urlOf('index.html'));
    requested.length = 0;
    await page.locator('#photo-2 a').click();
    await page.waitForSelector(openViewer, { timeout: 5000 });
    await waitForHash(page, '#photo-2');
    const link = await page.locator('#photo-2 a').getAttribute('data-pswp-src');
    await page.waitForFunction((src) => [...document.querySelectorAll('.pswp img.pswp__img')]
      .some((image) => image.getAttribute('src') === src && image.complete), link, { timeout: 5000 });
    // A desktop is shown the large image; a phone, whose screen it would not fit, the
    // full-size one.
    const shown = await page.evaluate((src) => [...document.querySelectorAll('.pswp img.pswp__img')]
      .find((image) => image.getAttribute('src') === src).currentSrc.split('/').pop(), link);
    const wanted = screen.hasTouch ? link.replace('_large.jpg', '.jpg') : link;
    if (!link.endsWith('_large.jpg')) problem(where, `the viewer is offered ${link}, not a large image`);
    else if (decodeURIComponent(shown) !== decodeURIComponent(wanted)) problem(where, `the viewer shows ${shown}, not ${wanted}`);
    const fullSize = requested.filter((url) => url.endsWith('.jpg') && !url.includes('_tn'));
    // The viewer loads the photo shown and, ahead, its neighbours.
    if (fullSize.length > 3) problem(where, `opening fetched ${fullSize.length} full-size images: ${fullSize.join(', ')}`);
    if (screenshots) {
      await page.waitForTimeout(400);
      await page.screenshot({ path: path.join(screenshots, `pages-viewer-${screen.name}.png`) });
    }
  });

  // Named buttons, focus inside, no axe violation with the viewer open.
  await step(where, 'the open viewer', async () => {
    const facts = await page.evaluate(() => ({
      unnamed: [...document.querySelectorAll('.pswp button')].filter((b) => !b.getAttribute('aria-label') && !b.textContent.trim()).length,
      buttons: [...document.querySelectorAll('.pswp button')].map((b) => b.getAttribute('aria-label')),
      focusInside: document.querySelector('.pswp').contains(document.activeElement),
    }));
    if (facts.unnamed > 0) problem(where, `${facts.unnamed} button(s) without a name`);
    for (const name of ['Slideshow (Space)', 'Close (Esc)']) {
      if (!facts.buttons.includes(name)) problem(where, `no button "${name}" in ${facts.buttons.join(', ')}`);
    }
    if (!facts.focusInside) problem(where, 'the focus is not in the open viewer');
    await checkAccessibility(page, `${where} open`);
  });

  // Escape closes, and the focus is on the thumbnail of the photo shown.
  await step(where, 'Escape', async () => {
    await page.keyboard.press('Escape');
    await page.waitForSelector('.pswp', { state: 'detached', timeout: 5000 });
    await waitForHash(page, '');
    const focused = await page.evaluate(() => document.activeElement?.closest('li')?.id);
    if (focused !== 'photo-2') problem(where, `after Escape the focus is on ${focused}, not photo-2`);
  });

  // The browser's Back closes it too.
  await step(where, 'Back', async () => {
    await page.locator('#photo-1 a').click();
    await page.waitForSelector(openViewer, { timeout: 5000 });
    await page.goBack();
    await page.waitForSelector('.pswp', { state: 'detached', timeout: 5000 });
    if (!page.url().endsWith('index.html')) problem(where, `Back left ${page.url()}`);
  });

  // From the last photo of the first page on to the first of the second: by key on a
  // desktop, by swipe on a phone.
  await step(where, 'moving on across index pages', async () => {
    await page.goto(`${urlOf('index.html')}#photo-${lastOnFirst - 1}`);
    await page.waitForSelector(openViewer, { timeout: 5000 });
    const next = async () => {
      if (screen.hasTouch) {
        const cdp = await context.newCDPSession(page);
        const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
          type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 400 }],
        });
        await touch('touchStart', 340);
        for (const x of [300, 240, 180, 120, 60]) await touch('touchMove', x);
        await touch('touchEnd', 60);
      } else {
        await page.keyboard.press('ArrowRight');
      }
    };
    await next();
    await waitForHash(page, `#photo-${lastOnFirst}`);
    await page.waitForTimeout(500);
    await next();
    await page.waitForURL(`${urlOf('page2.html')}#photo-${lastOnFirst + 1}`, { timeout: 5000 });
    await page.waitForSelector(openViewer, { timeout: 5000 });
    const shown = await shownPhoto(page);
    const wanted = await page.locator(`#photo-${lastOnFirst + 1} a`).getAttribute('data-pswp-src');
    await page.waitForFunction((src) => [...document.querySelectorAll('.pswp img.pswp__img')]
      .some((image) => image.getAttribute('src') === src), wanted, { timeout: 5000 });
    if (shown.file !== 'page2.html') problem(where, `went on to ${shown.file}`);
  });

  // Zoom: a double tap or a pinch on a phone, the zoom button on a desktop.
  await step(where, 'zoom', async () => {
    await page.goto(`${urlOf('index.html')}#photo-1`);
    await page.waitForSelector(openViewer, { timeout: 5000 });
    await page.waitForTimeout(500);
    // The width of the photo in view.
    const scale = () => page.evaluate(() => Math.max(0, ...[...document.querySelectorAll('.pswp img.pswp__img')]
      .map((image) => image.getBoundingClientRect())
      .filter((box) => box.right > 0 && box.left < window.innerWidth)
      .map((box) => box.width)));
    const before = await scale();
    if (screen.hasTouch) {
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      // A pinch: two fingers apart.
      await touch('touchStart', [{ x: 170, y: 420, id: 1 }, { x: 220, y: 420, id: 2 }]);
      for (let d = 40; d <= 200; d += 40) {
        await touch('touchMove', [{ x: 195 - d, y: 420, id: 1 }, { x: 195 + d, y: 420, id: 2 }]);
      }
      await touch('touchEnd', []);
      await page.waitForTimeout(600);
      const pinched = await scale();
      if (!(pinched > before * 1.2)) problem(where, `a pinch did not zoom in (${before} -> ${pinched})`);
      // A double tap, on a fresh photo.
      await page.keyboard.press('Escape');
      await page.waitForSelector('.pswp', { state: 'detached', timeout: 5000 });
      await page.goto(`${urlOf('index.html')}#photo-3`);
      await page.waitForSelector(openViewer, { timeout: 5000 });
      await page.waitForTimeout(500);
      const start = await scale();
      for (let i = 0; i < 2; i++) {
        await touch('touchStart', [{ x: 195, y: 420, id: 1 }]);
        await touch('touchEnd', []);
        await page.waitForTimeout(80);
      }
      await page.waitForTimeout(700);
      const tapped = await scale();
      if (!(tapped > start * 1.2)) problem(where, `a double tap did not zoom in (${start} -> ${tapped})`);
    } else {
      await page.mouse.click(640, 400);
      await page.waitForTimeout(700);
      const clicked = await scale();
      if (!(clicked > before * 1.2) && !(await page.locator('.pswp__button--zoom').isHidden())) {
        problem(where, `a click on the photo did not zoom in (${before} -> ${clicked})`);
      }
    }
  });

  // The slideshow moves on after its interval and stops on a key.
  await step(where, 'slideshow', async () => {
    await page.goto(`${urlOf('index.html')}#photo-1`);
    await page.waitForSelector(openViewer, { timeout: 5000 });
    await page.locator('.pswp__button--slideshow').click();
    await waitForHash(page, '#photo-2').catch(() => problem(where, 'the slideshow did not move on'));
    await page.keyboard.press('Shift');
    const stopped = await page.evaluate(() => location.hash);
    await page.waitForTimeout(4600);
    if ((await page.evaluate(() => location.hash)) !== stopped) problem(where, 'the slideshow did not stop on a key');
    // Space starts it again.
    await page.keyboard.press(' ');
    const pressed = await page.locator('.pswp__button--slideshow').getAttribute('aria-pressed');
    if (pressed !== 'true') problem(where, `Space did not start the slideshow (aria-pressed ${pressed})`);
    await page.keyboard.press(' ');
  });

  // Dark colours: still no violation with the viewer open.
  await step(where, 'dark', async () => {
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.goto(`${urlOf('index.html')}#photo-1`);
    await page.waitForSelector(openViewer, { timeout: 5000 });
    await checkAccessibility(page, `${where} open, dark`);
  });
  await context.close();
}

// Without JavaScript a thumbnail opens its image page.
async function checkWithoutScript(browser) {
  const context = await browser.newContext({ javaScriptEnabled: false, viewport: screens[1].viewport });
  const page = await context.newPage();
  await step('no script', 'a click on a thumbnail', async () => {
    await page.goto(urlOf('index.html'));
    const target = await page.locator('#photo-2 a').getAttribute('href');
    await page.locator('#photo-2 a').click();
    await page.waitForURL(urlOf(decodeURIComponent(target)), { timeout: 5000 });
  });
  await context.close();
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  for (const screen of screens) await checkScreen(browser, screen);
  await checkWithoutScript(browser);
} finally {
  await browser.close();
}

if (problems.length > 0) {
  console.log(problems.join('\n'));
  console.log(`${problems.length} problem(s) found.`);
  process.exit(1);
}
console.log('The viewer opened, moved on, zoomed, closed and played at 390x844 and 1280x800, from files.');
