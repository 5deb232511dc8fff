// Opens a gallery of modern pages in headless Chromium as its visitors would, on a
// phone and on a desktop, and fails on whatever they would trip over. With
// --screenshots DIR it also saves what both see, in light and in dark colours. A gallery
// of albums is checked in every folder; the photo viewer's numbers on pages that show
// albums are checked too.
//
// node check-gallery.mjs GALLERY_DIR [--screenshots DIR] [--links-only]
// --links-only: only that every link, picture, style sheet and script of every page leads
// to a file of the gallery, for pages of the classic style.
// CHROMIUM names the browser (default /usr/bin/chromium).

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const require = createRequire(import.meta.url);
const args = process.argv.slice(2);
const gallery = path.resolve(args[0] ?? '');
const shotsAt = args.indexOf('--screenshots');
const screenshots = shotsAt >= 0 ? path.resolve(args[shotsAt + 1]) : null;
const linksOnly = args.includes('--links-only');

const screens = [
  { name: 'phone', viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
  { name: 'desktop', viewport: { width: 1280, height: 800 }, isMobile: false, hasTouch: false },
];

const problems = [];
function problem(where, text) {
  problems.push(`${where}: ${text}`);
}

// Pages by their path from the gallery, "/" between folders.
const pageFiles = fs.readdirSync(gallery, { recursive: true })
  .map((name) => name.split(path.sep).join('/'))
  .filter((name) => name.endsWith('.html')).sort();
const folderOf = (name) => path.posix.dirname(name);
const isIndexPage = (name) => /^(index|page\d+)\.html$/.test(path.posix.basename(name));
const indexPages = pageFiles.filter(isIndexPage);
const picturePages = pageFiles.filter((name) => !indexPages.includes(name));
const urlOf = (name) => pathToFileURL(path.join(gallery, name)).href;
const textOf = (name) => fs.readFileSync(path.join(gallery, name), 'latin1');
const inGallery = (file) => {
  const relative = path.relative(gallery, file);
  return relative !== '' && !relative.startsWith('..') && !path.isAbsolute(relative);
};
// A picture page with both a previous and a next picture.
const middle = picturePages.find((name) => textOf(name).includes('rel="prev"') && textOf(name).includes('rel="next"'));

// The gallery from a web server as well. It holds back the pictures of each page until
// the page says it is laid out (or 5 s have passed), so that any move they cause shows.
const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.jpg': 'image/jpeg' };
let held = [];
let released = true;
let pagesServed = 0;
const requested = [];
const release = () => {
  released = true;
  for (const send of held) send();
  held = [];
};
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://host').pathname.slice(1));
  requested.push(name);
  if (name === '.laid-out') {
    release();
    response.writeHead(204).end();
    return;
  }
  const file = path.join(gallery, name);
  if (!inGallery(file) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  const send = () => {
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  };
  if (name.endsWith('.html')) {
    released = false;
    const page = ++pagesServed;
    setTimeout(() => page === pagesServed && release(), 5000);
  }
  if (name.endsWith('.jpg') && !released) held.push(send);
  else send();
});
await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
const served = `http://127.0.0.1:${server.address().port}/`;
const servedUrlOf = (name) => served + name.split('/').map(encodeURIComponent).join('/');

// Once the page is laid out: where every element stands, and from then on the layout
// shifts the browser counts.
const watchLayout = () => {
  window.__shift = 0;
  const where = () => [...document.body.querySelectorAll('*')].map((element) => {
    const box = element.getBoundingClientRect();
    return [box.left + window.scrollX, box.top + window.scrollY, box.width, box.height].map(Math.round).join(',');
  });
  document.addEventListener('DOMContentLoaded', () => {
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.__laidOut = where();
      window.__loadedWhenLaidOut = [...document.images].filter((image) => image.complete).length;
      if (location.protocol === 'http:') fetch('/.laid-out');
      const since = performance.now();
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (!entry.hadRecentInput && entry.startTime >= since) window.__shift += entry.value;
        }
      }).observe({ type: 'layout-shift', buffered: true });
    }));
  });
  window.__moved = () => {
    const now = where();
    const elements = [...document.body.querySelectorAll('*')];
    return window.__laidOut.flatMap((before, i) => (before === now[i] ? [] : [
      `${elements[i].tagName.toLowerCase()}${elements[i].className ? '.' + elements[i].className : ''} ${before} -> ${now[i]}`]));
  };
};

// Scrolls through the page so that every lazy picture comes, then waits for them all.
async function loadEverything(page) {
  await page.evaluate(async () => {
    const pause = () => new Promise((done) => setTimeout(done, 30));
    for (let y = 0; y < document.documentElement.scrollHeight; y += window.innerHeight / 2) {
      window.scrollTo(0, y);
      await pause();
    }
    window.scrollTo(0, 0);
  });
  await page.waitForFunction(() => [...document.images].every((image) => image.complete), null, { timeout: 20000 });
}

// Every link, picture, style sheet and script must name a file of the gallery.
function checkTargets(where, targets) {
  for (const target of targets) {
    let file = null;
    let anchor = '';
    try {
      const url = new URL(target);
      anchor = decodeURIComponent(url.hash.slice(1));
      url.hash = '';
      if (url.protocol === 'file:') file = fileURLToPath(url);
      if (target.startsWith(served)) file = path.join(gallery, decodeURIComponent(url.pathname.slice(1)));
    } catch {
      // not a URL: reported below
    }
    // An anchor names an element of the page it leads to.
    if (!file || !inGallery(file) || !fs.existsSync(file)
        || (anchor && !textOf(path.relative(gallery, file)).includes(` id="${anchor}"`))) {
      problem(where, `leads out of the gallery or nowhere: ${target}`);
    }
  }
}

async function checkPage(page, screen, name, fromServer) {
  const where = `${screen.name} ${name}${fromServer ? ' (served)' : ''}`;
  const requestsBefore = requested.length;
  await page.goto(fromServer ? servedUrlOf(name) : urlOf(name));
  await page.waitForFunction(() => window.__laidOut !== undefined);
  await loadEverything(page);
  const facts = await page.evaluate(() => {
    const grid = document.querySelector('.thumbs');
    const tops = grid ? [...grid.children].map((item) => Math.round(item.getBoundingClientRect().top)) : [];
    return {
      mode: document.compatMode,
      scrollWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      height: window.innerHeight,
      picturePage: document.body.classList.contains('picture'),
      columns: grid ? Number(getComputedStyle(grid).getPropertyValue('--columns')) : 0,
      firstRow: tops.filter((top) => top === tops[0]).length,
      items: tops.length,
      shift: window.__shift,
      moved: window.__moved(),
      loadedWhenLaidOut: window.__loadedWhenLaidOut,
      images: [...document.images].map((image) => {
        const box = image.getBoundingClientRect();
        return {
          src: image.getAttribute('src'),
          srcset: image.getAttribute('srcset'),
          currentSrc: image.currentSrc,
          width: image.getAttribute('width'),
          height: image.getAttribute('height'),
          alt: image.getAttribute('alt'),
          // An album's cover says nothing its title beside it does not.
          decorative: image.getAttribute('alt') === '' && image.closest('li.album') !== null,
          naturalWidth: image.naturalWidth,
          naturalHeight: image.naturalHeight,
          left: box.left,
          right: box.right,
          shownWidth: box.width,
          shownHeight: box.height,
        };
      }),
      targets: [
        ...[...document.querySelectorAll('a[href], link[href]')].map((e) => e.href),
        ...[...document.querySelectorAll('img[src], script[src]')].map((e) => e.src),
      ],
    };
  });

  if (facts.mode !== 'CSS1Compat') problem(where, `renders in ${facts.mode}, not in standards mode`);
  // A phone widens its layout to what sticks out, so the screen's own width counts too.
  const width = Math.min(facts.width, screen.viewport.width);
  if (facts.scrollWidth > width) problem(where, `scrolls sideways: ${facts.scrollWidth} > ${width}`);
  // Only served pages are sure to be laid out before their pictures come.
  if (fromServer && facts.loadedWhenLaidOut > 0) problem(where, 'pictures came before the page was laid out');
  if (facts.shift > 0) problem(where, `the layout shifted by ${facts.shift.toFixed(4)} as the pictures came`);
  for (const move of facts.moved) problem(where, `moved as the pictures came: ${move}`);
  if (facts.images.length === 0) problem(where, 'shows no picture');
  for (const image of facts.images) {
    const what = `${where} <img src="${image.src}">`;
    if (image.width === null || image.height === null || (!image.alt && !image.decorative)) {
      problem(what, 'lacks width, height or alt');
      continue;
    }
    if (image.naturalWidth === 0) problem(what, 'did not load');
    // With a large image beside it the browser picks one; width and height give the shape.
    let ownWidth = image.naturalWidth;
    if (image.srcset) {
      const file = decodeURIComponent(image.currentSrc.split('/').pop());
      const chosen = image.srcset.split(', ').map((c) => c.split(' '))
        .find(([name]) => decodeURIComponent(name) === file);
      if (!chosen) problem(what, `shows ${file}, which is not in srcset="${image.srcset}"`);
      else ownWidth = Number(chosen[1].replace('w', ''));
      const shape = (Number(image.width) / Number(image.height)) / (image.naturalWidth / image.naturalHeight);
      if (Math.abs(shape - 1) > 0.01) problem(what, `says ${image.width}x${image.height}, is of another shape`);
      if (screen.name === 'desktop' && image.shownWidth <= Number(image.width)) {
        problem(what, `is shown ${image.shownWidth} wide on a desktop: no larger than without its large image`);
      }
    } else if (Number(image.width) !== image.naturalWidth || Number(image.height) !== image.naturalHeight) {
      problem(what, `says ${image.width}x${image.height}, is ${image.naturalWidth}x${image.naturalHeight}`);
    }
    const ratio = (image.shownWidth / image.shownHeight) / (image.naturalWidth / image.naturalHeight);
    if (Math.abs(ratio - 1) > 0.02) problem(what, 'is shown out of its proportions');
    if (image.shownWidth > ownWidth + 0.5) problem(what, 'is shown larger than it is');
    if (image.left < -0.5 || image.right > width + 0.5) problem(what, 'sticks out of the screen');
    if (facts.picturePage && image.shownHeight > facts.height) problem(what, 'is taller than the screen');
  }
  if (facts.items > 0) {
    // Wide screens get the columns asked for, narrow ones fewer.
    const wanted = Math.min(facts.columns, facts.items);
    if (screen.name === 'desktop' && facts.firstRow !== wanted) {
      problem(where, `shows ${facts.firstRow} columns, not ${wanted}`);
    }
    if (screen.name === 'phone' && facts.firstRow > 2) problem(where, `crams ${facts.firstRow} columns on a phone`);
  }
  checkTargets(where, facts.targets);

  // The next picture is fetched ahead, while the visitor looks at this one.
  const ahead = await page.evaluate(() => document.querySelector('link[rel="prefetch"]')?.getAttribute('href'));
  const hasNext = await page.evaluate(() => document.querySelector('a[rel="next"]') !== null);
  if (facts.picturePage && hasNext && !ahead) problem(where, 'fetches no picture ahead');
  if (fromServer && ahead) {
    const wanted = path.posix.join(folderOf(name), decodeURIComponent(ahead));
    const fetched = () => requested.slice(requestsBefore).includes(wanted);
    for (let i = 0; i < 50 && !fetched(); i++) await page.waitForTimeout(100);
    if (!fetched()) problem(where, `did not fetch ${wanted} ahead`);
  }
}

// The keys and the swipe follow the page's own links.
async function checkKeys(context) {
  const page = await context.newPage();
  const second = middle;
  await page.goto(urlOf(second));
  const next = await page.locator('a[rel="next"]').first().evaluate((a) => a.href);
  const previous = await page.locator('a[rel="prev"]').first().evaluate((a) => a.href);
  // Escape leads to the index page that lists the picture, at its thumbnail.
  const home = await page.locator('a[data-key="Escape"]').evaluate((a) => a.href);
  const anchor = new URL(home).hash.slice(1);
  const listing = indexPages.find((name) => folderOf(name) === folderOf(second)
    && textOf(name).includes(` id="${anchor}"`));
  if (!anchor || !listing || home !== `${urlOf(listing)}#${anchor}`) {
    problem(`desktop ${second}`, `Escape leads to ${home}, not to the index page that lists the picture`);
  }
  // Escape is also the browser's key to stop loading, which must not cancel the page the
  // script asked for: ten times in a row, each must land.
  const steps = [
    ['ArrowRight', next],
    ['ArrowLeft', previous],
    ...Array(10).fill(['Escape', home]),
  ];
  for (const [key, target] of steps) {
    await page.goto(urlOf(second));
    await page.keyboard.press(key);
    try {
      await page.waitForURL(target, { timeout: 5000 });
    } catch {
      problem(`desktop ${second}`, `${key} went to ${page.url()}, not ${target}`);
      continue;
    }
    const inView = await page.evaluate(() => {
      const thumbnail = location.hash && document.getElementById(location.hash.slice(1));
      if (!thumbnail) return !location.hash;
      const box = thumbnail.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    });
    if (!inView) problem(`desktop ${second}`, `${key} did not show ${target}'s thumbnail`);
  }
  const topPages = indexPages.filter((name) => !name.includes('/'));
  if (topPages.length > 1) {
    await page.goto(urlOf('index.html'));
    await page.keyboard.press('ArrowRight');
    await page.waitForURL(urlOf(topPages[1]), { timeout: 5000 }).catch(() => {
      problem('desktop index.html', `ArrowRight went to ${page.url()}`);
    });
  }

  // The first Tab shows where the focus is.
  await page.goto(urlOf(second));
  await page.keyboard.press('Tab');
  const focus = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return { tag: document.activeElement.tagName, outline: style.outlineStyle, width: parseFloat(style.outlineWidth) };
  });
  if (focus.tag !== 'A' || focus.outline === 'none' || focus.width < 2) {
    problem(`desktop ${second}`, `the focused ${focus.tag} has no visible outline (${focus.outline} ${focus.width}px)`);
  }
  await page.close();
}

async function checkSwipe(context) {
  const page = await context.newPage();
  const second = middle;
  await page.goto(urlOf(second));
  const next = await page.locator('a[rel="next"]').first().evaluate((a) => a.href);
  const cdp = await context.newCDPSession(page);
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x, y: 400 }],
  });
  await touch('touchStart', 330);
  await touch('touchMove', 200);
  await touch('touchMove', 60);
  await touch('touchEnd', 60);
  await page.waitForURL(next, { timeout: 5000 }).catch(() => {
    problem(`phone ${second}`, `a swipe to the left went to ${page.url()}, not ${next}`);
  });
  await page.close();
}

// Without JavaScript the pictures still come and the links still lead on.
async function checkWithoutScript(browser) {
  const context = await browser.newContext({ javaScriptEnabled: false, viewport: screens[1].viewport });
  const page = await context.newPage();
  const second = middle;
  await page.goto(urlOf(second));
  const next = await page.locator('a[rel="next"]').first().getAttribute('href');
  await page.locator('a[rel="next"]').first().click();
  await page.waitForURL(new URL(next, urlOf(second)).href, { timeout: 5000 }).catch(() => {
    problem(`no script ${second}`, `Next went to ${page.url()}`);
  });
  await context.close();
}

// Pages that show albums number their photos from 1 in each album, on through its pages,
// whatever album cards come first, and the viewer opens at the photo a number names.
const pageOrder = (name) => {
  const match = /^page(\d+)\.html$/.exec(path.posix.basename(name));
  return match ? Number(match[1]) : 1;
};
const albumFolders = [...new Set(indexPages.map(folderOf))];
const photosOn = (name) => [...textOf(name).matchAll(/<li id="photo-(\d+)">/g)].map((m) => Number(m[1]));
const showsAlbums = (name) => textOf(name).includes('<li class="album">');
// Pictures of a gallery of albums are named apart from those of a plain one.
const shotPrefix = pageFiles.some((name) => name.includes('/')) ? 'albums' : 'pages';

function checkPhotoNumbers() {
  for (const folder of albumFolders) {
    const pages = indexPages.filter((name) => folderOf(name) === folder).sort((a, b) => pageOrder(a) - pageOrder(b));
    const numbers = pages.flatMap(photosOn);
    const wanted = numbers.map((_, i) => i + 1);
    if (numbers.join() !== wanted.join()) problem(`album ${folder}`, `numbers its photos ${numbers.join(', ')}`);
  }
}

async function checkViewerBesideAlbums(browser) {
  const context = await browser.newContext({ viewport: screens[1].viewport });
  const page = await context.newPage();
  let opened = 0;
  for (const name of indexPages.filter((page) => showsAlbums(page) && photosOn(page).length > 0)) {
    if (!textOf(name).includes('data-viewer=')) continue;
    ++opened;
    const photo = photosOn(name)[photosOn(name).length - 1];
    const where = `desktop ${name}#photo-${photo}`;
    try {
      await page.goto(`${urlOf(name)}#photo-${photo}`);
      await page.waitForSelector('.pswp--open', { timeout: 5000 });
      const wanted = await page.locator(`#photo-${photo} a`).getAttribute('data-pswp-src');
      await page.waitForFunction((src) => [...document.querySelectorAll('.pswp__item[aria-hidden="false"] img.pswp__img')]
        .some((image) => image.getAttribute('src') === src), wanted, { timeout: 5000 });
    } catch (error) {
      problem(where, `the viewer did not show the photo of that number: ${error.message.split('\n')[0]}`);
    }
  }
  await context.close();
  console.log(`Photos numbered in ${albumFolders.length} albums; the viewer opened at a photo's number on ${opened} `
    + 'page(s) that show albums too.');
}

async function checkAccessibility(page, where) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  }));
  for (const violation of result.violations) {
    problem(where, `axe ${violation.id} (${violation.impact}): ${violation.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }
  return result.passes.length;
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
// Every page at both sizes, its links followed to the files they name; with --screenshots,
// the top index page.
async function checkLinks() {
  for (const screen of screens) {
    const context = await browser.newContext({ ...screen });
    const page = await context.newPage();
    for (const name of pageFiles) {
      await page.goto(urlOf(name));
      const targets = await page.evaluate(() => [
        ...[...document.querySelectorAll('a[href], link[href]')].map((e) => e.href),
        ...[...document.querySelectorAll('img[src], script[src]')].map((e) => e.src),
      ]);
      if (targets.length === 0) problem(`${screen.name} ${name}`, 'links to nothing');
      checkTargets(`${screen.name} ${name}`, targets);
    }
    if (screenshots) {
      await page.goto(urlOf('index.html'));
      await loadEverything(page);
      await page.screenshot({ path: path.join(screenshots, `${shotPrefix}-classic-index-${screen.name}.png`) });
    }
    await context.close();
  }
  console.log(`Followed the links of ${pageFiles.length} pages at 390x844 and 1280x800.`);
}

// The modern pages: layout, pictures, keys, swipes, accessibility.
async function checkModernPages() {
  // The page with a caption, for the accessibility check and the pictures.
  const captioned = picturePages.find((name) => textOf(name).includes('<figcaption>'))
    ?? picturePages[0];
  // In a gallery of albums, also the deepest album's index page and one of its photos'.
  const depth = (name) => name.split('/').length;
  const deepest = indexPages.filter((name) => name.includes('/')).sort((a, b) => depth(b) - depth(a))[0];
  const deepPages = deepest
    ? [deepest, picturePages.find((name) => folderOf(name) === folderOf(deepest))].filter(Boolean) : [];
  let axeRules = 0;
  for (const screen of screens) {
    for (const colorScheme of ['light', 'dark']) {
      const context = await browser.newContext({ ...screen, colorScheme });
      await context.addInitScript(watchLayout);
      const page = await context.newPage();
      // Each picture comes anew, never from what an earlier page fetched.
      await (await context.newCDPSession(page)).send('Network.setCacheDisabled', { cacheDisabled: true });
      for (const name of pageFiles) await checkPage(page, screen, name, colorScheme === 'light');
      if (colorScheme === 'light') {
        if (screen.name === 'desktop') await checkKeys(context);
        if (screen.name === 'phone') await checkSwipe(context);
      }
      for (const name of ['index.html', captioned, ...deepPages]) {
        await page.goto(urlOf(name));
        await loadEverything(page);
        axeRules += await checkAccessibility(page, `${screen.name} ${colorScheme} ${name}`);
        if (screenshots && !deepPages.includes(name)) {
          const kind = name === 'index.html' ? 'index' : 'picture';
          await page.screenshot({ path: path.join(screenshots, `${shotPrefix}-${kind}-${screen.name}-${colorScheme}.png`) });
        }
      }
      await context.close();
    }
  }
  await checkWithoutScript(browser);
  if (indexPages.some(showsAlbums)) {
    checkPhotoNumbers();
    await checkViewerBesideAlbums(browser);
  }
  console.log(`Checked ${pageFiles.length} pages at 390x844 and 1280x800, from a web server and from files; `
    + `axe passed ${axeRules} rule checks.`);
}

try {
  await (linksOnly ? checkLinks() : checkModernPages());
} finally {
  await browser.close();
  server.close();
}

if (problems.length > 0) {
  console.log(problems.join('\n'));
  console.log(`${problems.length} problem(s) found.`);
  process.exit(1);
}
console.log('No problems found.');
