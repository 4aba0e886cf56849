// Writes the post page through the real output code, opens it in headless Chromium, presses its
// button and checks on a receiver at 127.0.0.1 that the form arrived with the request unchanged.
//
// Then Send's own post of the same request (through send_poster) must equal Chromium's, byte
// for byte.
//
//   node post_page_browser_test.mjs PATH_TO_POST_PAGE_WRITER PATH_TO_SEND_POSTER
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const writer = process.argv[2];
const poster = process.argv[3];
// No proxy between the poster and the receiver on 127.0.0.1.
const directEnv = Object.fromEntries(
  Object.entries(process.env).filter(([name]) => !/^(https?|all)_proxy$/i.test(name)),
);
const kButtonValue = 'Click here to HTTPS POST to QEVXML';
const kServicePath = '/QEVXML/xml.asmx/QEVXML';

const cases = [
  { name: 'plain request', userId: 'TESTUSER', password: 'WOLFGRIN', duns: '123456789' },
  {
    name: 'markup, quotes and non-ASCII letters',
    userId: 'O\'Brien & "Sons" <Ltd> </textarea>',
    password: 'p&amp;ss<w>rd"\u00dcml\u00e4ut \u00e6\u00f8\u00e5 \u20ac \u0416 \u4e2d',
    duns: '123456789',
  },
  // A text area's line breaks are posted as CR LF.
  { name: 'bare line feed', userId: 'TESTUSER', password: 'two\nlines', duns: '123456789' },
  // URLs whose path the browser walks before it posts: Send must post to the same path.
  ...[
    ['dot segments', (origin) => `${origin}/QEVXML/./x/../xml.asmx/QEVXML`],
    ['backslashes', (origin) => `${origin}\\QEVXML\\xml.asmx\\QEVXML`],
    ['backslashes after the scheme', (origin) => origin.replace('//', '\\/\\') + kServicePath],
    ['percent-encoded dot segments', (origin) => `${origin}/QEVXML/%2e/x/%2E%2e/y/.%2e/xml.asmx/QEVXML`],
    ['dot segments above the root', (origin) => `${origin}/../%2e%2e/QEVXML/xml.asmx/QEVXML`],
    ['closing dot segment', (origin) => `${origin}/QEVXML/xml.asmx/QEVXML/x/..`, `${kServicePath}/`],
  ].map(([name, url, arrives]) => ({
    name: `URL with ${name}`,
    url,
    arrives,
    userId: 'TESTUSER',
    password: 'WOLFGRIN',
    duns: '123456789',
  })),
];

function findOnPath(name) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(folder, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  return null;
}

// Resolves with each form post, one at a time, in arrival order.
function startReceiver() {
  const waiting = [];
  const server = http.createServer((request, response) => {
    // The page the post led to asks for its icon: that is no post to wait for.
    if (request.url === '/favicon.ico') {
      response.writeHead(404).end();
      return;
    }
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      response.writeHead(200, { 'Content-Type': 'text/plain' });
      response.end('received');
      const resolve = waiting.shift();
      if (resolve) {
        resolve({
          method: request.method,
          url: request.url,
          contentType: request.headers['content-type'],
          body: Buffer.concat(chunks),
        });
      }
    });
  });
  const nextPost = (timeoutMs) =>
    new Promise((resolve, reject) => {
      waiting.push(resolve);
      // A waiter that timed out must not take the next case's post.
      setTimeout(() => {
        const at = waiting.indexOf(resolve);
        if (at >= 0) waiting.splice(at, 1);
        reject(new Error('no form post arrived'));
      }, timeoutMs).unref();
    });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => resolve({ server, nextPost, port: server.address().port })),
  );
}

function firstDifference(actual, expected) {
  const length = Math.min(actual.length, expected.length);
  let at = 0;
  while (at < length && actual[at] === expected[at]) at += 1;
  const show = (bytes) => JSON.stringify(bytes.subarray(Math.max(0, at - 20), at + 20).toString('utf8'));
  return `first difference at byte ${at}: got ${show(actual)}, expected ${show(expected)}`;
}

async function runCase(context, receiver, testCase) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'qevxml-post-'));
  try {
    // Ends in CR LF like the URL box's start text; the browser drops it from the action.
    const origin = `http://127.0.0.1:${receiver.port}`;
    const url = `${testCase.url ? testCase.url(origin) : origin + kServicePath}\r\n`;
    const arrives = testCase.arrives ?? kServicePath;
    const pagePath = execFileSync(writer, [folder, url, testCase.userId, testCase.password, testCase.duns], {
      encoding: 'utf8',
    }).trimEnd();
    const request = fs.readFileSync(path.join(folder, 'expected-request.xml'));
    const expected = /(^|[^\r])\n/.test(request.toString('utf8'))
      ? Buffer.from(request.toString('utf8').replace(/\r?\n/g, '\r\n'), 'utf8')
      : request;

    const page = await context.newPage();
    await page.goto(pathToFileURL(pagePath).href);
    const arrival = receiver.nextPost(30000);
    await page.click('input[name="SUBMITBUTTON"]');
    const post = await arrival;
    await page.close();

    // The receiver runs on this process's event loop: the poster must not block it.
    const sent = receiver.nextPost(30000);
    const posted = new Promise((resolve) =>
      execFile(poster, [url, testCase.userId, testCase.password, testCase.duns], { env: directEnv }, (error, _out, stderr) =>
        resolve(error ? `send_poster failed: ${stderr.trim() || error.message}` : null),
      ),
    );
    const [sendPost, posterProblem] = await Promise.all([sent.catch((error) => error), posted]);

    const problems = [];
    if (posterProblem) {
      problems.push(posterProblem);
    } else if (sendPost instanceof Error) {
      problems.push(`Send: ${sendPost.message}`);
    } else {
      if (!sendPost.body.equals(post.body)) {
        problems.push(`Send's body differs from Chromium's, ${firstDifference(sendPost.body, post.body)}`);
      }
      if (sendPost.contentType !== post.contentType || sendPost.url !== post.url) {
        problems.push(`Send posted ${sendPost.contentType} to ${sendPost.url}, Chromium ${post.contentType} to ${post.url}`);
      }
    }
    if (post.method !== 'POST' || post.url !== arrives) {
      problems.push(`arrived as ${post.method} ${post.url}`);
    }
    if (post.contentType !== 'application/x-www-form-urlencoded') {
      problems.push(`content type ${post.contentType}`);
    }
    const fields = [...new URLSearchParams(post.body.toString('latin1'))];
    const names = fields.map(([name]) => name).join(',');
    if (names !== 'QEVDATA,SUBMITBUTTON') {
      problems.push(`fields ${names}`);
    } else {
      const qevdata = Buffer.from(fields[0][1], 'utf8');
      if (!qevdata.equals(expected)) {
        problems.push(`QEVDATA differs from the request, ${firstDifference(qevdata, expected)}`);
      }
      if (fields[1][1] !== kButtonValue) {
        problems.push(`SUBMITBUTTON is ${JSON.stringify(fields[1][1])}`);
      }
    }
    return problems;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  const executablePath = findOnPath('chromium');
  if (!executablePath) {
    console.error('browser test: chromium is not on PATH (scripts/install-deps.sh installs it)');
    return 1;
  }
  const receiver = await startReceiver();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qevxml-chromium-'));
  let context;
  let passed = 0;
  let failed = 0;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      // The sandbox cannot run as root; Playwright adds --no-sandbox only when this is false.
      chromiumSandbox: process.getuid() !== 0,
      args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
    for (const testCase of cases) {
      const problems = await runCase(context, receiver, testCase);
      if (problems.length === 0) {
        passed += 1;
        console.log(`ok: ${testCase.name}`);
      } else {
        failed += 1;
        console.log(`FAILED: ${testCase.name}\n  ${problems.join('\n  ')}`);
      }
    }
  } finally {
    await context?.close();
    receiver.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

process.exitCode = await main();
