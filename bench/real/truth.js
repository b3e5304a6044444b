// Writes the box of every character of every visual line of text on the page, in device
// pixels, into the element with the id "truth": [[text, [[x, y, w, h] or null per UTF-16
// unit]], ...]. A visual line ends where the next character sits on another row or in another
// block.
(function () {
  const scale = window.devicePixelRatio;
  const lines = [];
  let text = "", boxes = [], lastTop = null, lastBlock = null;
  const flush = () => {
    if (text.trim()) lines.push([text, boxes]);
    text = ""; boxes = []; lastTop = null;
  };
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement.closest("#truth, script, style")) continue;
    let block = node.parentElement;
    while (block && getComputedStyle(block).display.startsWith("inline")) block = block.parentElement;
    if (block !== lastBlock) { flush(); lastBlock = block; }
    const range = document.createRange();
    for (let i = 0; i < node.data.length; ++i) {
      range.setStart(node, i); range.setEnd(node, i + 1);
      const rects = range.getClientRects();
      if (!rects.length) continue;
      const r = rects[0];
      if (lastTop !== null && Math.abs(r.top - lastTop) > r.height / 2) flush();
      lastTop = r.top;
      const c = node.data[i];
      text += /\s/.test(c) ? " " : c;
      boxes.push(/\s/.test(c) ? null : [r.left * scale, r.top * scale, r.width * scale, r.height * scale]);
    }
  }
  flush();
  document.getElementById("truth").textContent = JSON.stringify(lines);
})();
