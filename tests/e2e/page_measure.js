// Measures the rendered web page from inside it: put at the end of a copy
// of the page's body, in a frame of a phone's or a screen's width, it
// sends its findings to the page around the frame, which writes them into
// <pre id="measured"> for Chromium's --dump-dom. One line each: "viewport WIDTH
// SCHEME", "counted CHARTS TEXTS LABELS", and a "FAIL ..." line for every
// element wider than the viewport or cut off, every chart text outside
// 11-16 pixels or outside its chart, every two axis labels that meet, and
// every value of a vertical axis that runs into the columns.
(function () {
  const out = [];
  const fail = (what) => out.push('FAIL ' + what);
  const root = document.documentElement;
  const width = root.clientWidth;
  out.push('viewport ' + width + ' ' +
           (matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light'));
  const name = (e) => {
    let text = e.tagName.toLowerCase();
    if (e.id) text += '#' + e.id;
    const cls = e.getAttribute('class');
    if (cls) text += '.' + cls.trim().replace(/\s+/g, '.');
    const words = (e.textContent || '').trim().slice(0, 30);
    return words ? text + ' "' + words + '"' : text;
  };
  const scrolls = (e) => ['auto', 'scroll'].includes(getComputedStyle(e).overflowX);
  const shown = (e) => getComputedStyle(e).display !== 'none' && e.getClientRects().length > 0;

  if (root.scrollWidth > width) fail('the page scrolls sideways: ' + root.scrollWidth + ' > ' + width);
  for (const e of document.body.querySelectorAll('*')) {
    if (e.closest('svg') && e.tagName.toLowerCase() !== 'svg') continue;  // measured below
    if (!shown(e)) continue;
    const r = e.getBoundingClientRect();
    let box = null;
    for (let a = e.parentElement; a && !box; a = a.parentElement) if (scrolls(a)) box = a;
    if (box) {
      // In a scroll box: reachable by scrolling unless it starts left of it.
      if (r.left < box.getBoundingClientRect().left - 0.5) fail(name(e) + ' starts left of its scroll box');
    } else if (r.left < -0.5 || r.right > width + 0.5) {
      fail(name(e) + ' runs out of the viewport: ' + r.left.toFixed(1) + ' to ' + r.right.toFixed(1));
    }
    // Content wider than its element is cut off unless the element scrolls.
    if (e.tagName.toLowerCase() !== 'svg' && e.scrollWidth > e.clientWidth + 1 && e.clientWidth > 0 &&
        !scrolls(e) && getComputedStyle(e).overflowX !== 'visible')
      fail(name(e) + ' cuts its content: ' + e.scrollWidth + ' > ' + e.clientWidth);
  }

  let charts = 0, texts = 0, labels = 0;
  for (const svg of document.querySelectorAll('svg.chart')) {
    ++charts;
    const box = svg.getBoundingClientRect();
    for (const t of svg.querySelectorAll('text')) {
      if (!shown(t)) continue;
      ++texts;
      const size = parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a;
      if (size < 11 || size > 16) fail(name(t) + ' of ' + svg.querySelector('title').id + ' is ' + size.toFixed(1) + ' px');
      const r = t.getBoundingClientRect();
      if (r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 || r.bottom > box.bottom + 1)
        fail(name(t) + ' runs out of its chart (' + r.left.toFixed(1) + ' to ' + r.right.toFixed(1) +
             ' in ' + box.left.toFixed(1) + ' to ' + box.right.toFixed(1) + ')');
    }
    // The values of the axis stand clear of the columns (the highest stands
    // above them).
    const plot = svg.querySelector('svg');
    if (plot) {
      const p = plot.getBoundingClientRect();
      for (const t of [...svg.querySelectorAll('.ya text')].filter(shown)) {
        const r = t.getBoundingClientRect();
        if (r.bottom > p.top + 0.5 && r.right > p.left + 0.5)
          fail('axis value ' + name(t) + ' of ' + svg.querySelector('title').id + ' runs into the columns');
      }
    }
    const axis = [...svg.querySelectorAll('.xa text, .ya text')].filter(shown);
    labels += axis.length;
    const rects = axis.map((t) => t.getBoundingClientRect());
    for (let i = 0; i < rects.length; ++i)
      for (let j = i + 1; j < rects.length; ++j) {
        const a = rects[i], b = rects[j];
        if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
          fail('axis labels ' + name(axis[i]) + ' and ' + name(axis[j]) + ' meet');
      }
  }
  out.push('counted ' + charts + ' ' + texts + ' ' + labels);
  // To the page around the frame the page is measured in.
  parent.postMessage('\n' + out.join('\n') + '\n', '*');
})();
