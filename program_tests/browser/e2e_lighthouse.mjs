// The site of scripts/build-browser as Lighthouse (from program_tests/browser/node_modules, as the lock
// file says) scores it in the system's Chromium, headless, on a phone and on a desktop:
//
//   node program_tests/browser/e2e_lighthouse.mjs SITE [--performance]
//
// Accessibility, Best Practices and SEO 100 on each, and a layout shift of at most 0.01
// while the site loads; every audit that falls short is named.  The Performance score is
// printed, and held to its least (95) with --performance, as the tests run it: the site
// scores 99 or 100 also on a machine kept busy by every end-to-end test at once, since
// its unseen rehearsal pass while it loads is a few short tasks.
// Each run's browser has its folders of its own (browser_folders.mjs), removed at the
// end.  Exit code 77 (skipped) without Chromium.
import path from 'node:path';
import process from 'node:process';
import * as launcher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { BrowserFolders } from './browser_folders.mjs';
import { FindOnPath, Serve } from './e2e_common.mjs';

const site = path.resolve(process.argv[2]);
const withPerformance = process.argv.includes('--performance');
const LeastScores = { performance: withPerformance ? 95 : 0, accessibility: 100,
  'best-practices': 100, seo: 100 };
const MostLayoutShift = 0.01;
// Lighthouse's own settings of a phone (its default) and of a desktop.
const Devices = [['a phone', undefined], ['a desktop', desktopConfig]];
let failures = 0;

const chromePath = FindOnPath(['chromium', 'chromium-browser']);
if (chromePath === null) {
  console.log('SKIPPED: Lighthouse (no chromium on the PATH)');
  process.exit(77);
}
const server = await Serve(site);
const address = `http://127.0.0.1:${server.address().port}/index.html`;
try {
  for (const [device, config] of Devices) {
    const folders = BrowserFolders('lighthouse');
    const flags = ['--headless=new'];
    // Its sandbox refuses to run as root.
    if (process.getuid?.() === 0) flags.push('--no-sandbox');
    const chrome = await launcher.launch({ chromePath, chromeFlags: flags, userDataDir: folders.Profile,
      envVars: folders.Environment, logLevel: 'silent' });
    try {
      const { lhr } = await lighthouse(address, { port: chrome.port, logLevel: 'error',
        onlyCategories: Object.keys(LeastScores) }, config);
      const scores = [];
      for (const [id, least] of Object.entries(LeastScores)) {
        const category = lhr.categories[id];
        const score = Math.round(category.score * 100);
        scores.push(`${category.title} ${score}`);
        if (score >= least) continue;
        failures += 1;
        const short = category.auditRefs.map((ref) => lhr.audits[ref.id])
          .filter((audit) => audit.score !== null && audit.score < 1)
          .map((audit) => `${audit.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
        console.error(`e2e_lighthouse: on ${device} ${category.title} is ${score}, less than ${least}: ${short.join(', ')}`);
      }
      const shift = lhr.audits['cumulative-layout-shift'].numericValue;
      if (!(shift <= MostLayoutShift)) {
        failures += 1;
        console.error(`e2e_lighthouse: on ${device} the layout shifts by ${shift}, more than ${MostLayoutShift}`);
      }
      scores.push(`layout shift ${shift}`);
      console.log(`e2e_lighthouse (Chromium ${lhr.environment.hostUserAgent.match(/Chrome\/(\S+)/)?.[1]}): ` +
        `on ${device} ${scores.join(', ')}`);
    } finally {
      await chrome.kill();
    }
  }
} finally {
  server.close();
}
if (failures > 0) {
  console.error(`e2e_lighthouse: ${failures} scores too low`);
  process.exit(1);
}
console.log('e2e_lighthouse: all scores reached');
