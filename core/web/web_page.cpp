/*
 * Builds the web view's HTML page, stylesheet and script into the program as raw string constants
 * served from memory. The HTML has two placeholders filled per request: {{KEY}} in its links to
 * app.css and app.js, and {{NOW}} inside a JSON data block. The script renders the first snapshot
 * from that block and then follows the event stream at /api/events, redrawing the panels on each
 * message. It fetches trend columns from /api/trend separately.
 */
#include "core/web/web_page.h"

namespace kolvat {

// The element ids here are the ones the script looks up with $(), so renaming an id means changing
// kWebPageScript too. The #stale banner starts hidden. The application/json script block is never
// executed: the script reads its text with JSON.parse, and the server fills it with the newest
// snapshot or "null".
const std::string_view kWebPageHtml = R"HTML(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Колонна — просмотр</title>
<link rel="stylesheet" href="app.css{{KEY}}">
</head>
<body>
<header id="bar">
  <span id="link" class="badge">Нет данных</span>
  <span id="clock">--:--:--</span>
  <span id="regime" class="badge">Режим -</span>
  <span id="run" class="badge">-</span>
  <span id="regtime">Вр -</span>
</header>
<div id="stale" hidden>Нет связи с программой: показаны последние полученные значения</div>
<main>
<section aria-labelledby="h-values">
  <h2 id="h-values">Значения</h2>
  <div id="fields" class="cards"></div>
</section>
<section aria-labelledby="h-active">
  <h2 id="h-active">Активные аварии</h2>
  <ul id="active" class="list"></ul>
</section>
<section aria-labelledby="h-trend">
  <h2 id="h-trend">Тренды</h2>
  <div class="buttons" role="group" aria-label="Интервал">
    <button type="button" data-range="hour" aria-pressed="true">Час</button>
    <button type="button" data-range="day" aria-pressed="false">Сутки</button>
    <button type="button" data-range="all" aria-pressed="false">Всё</button>
  </div>
  <div id="graphs" class="chips"></div>
  <canvas id="trend" role="img" aria-label="Тренды выбранных графиков"></canvas>
  <div id="trend-axis" class="axis"><span id="trend-from"></span><span id="trend-scale"></span><span id="trend-to"></span></div>
</section>
<section aria-labelledby="h-lamps">
  <h2 id="h-lamps">Авар. Сигн.</h2>
  <div id="alarms" class="lamps"></div>
</section>
<section aria-labelledby="h-logic">
  <h2 id="h-logic">Логические входы и выходы</h2>
  <div class="cols">
    <div><h3>ЛогВход</h3><div id="inputs" class="lamps"></div></div>
    <div><h3>ЛогВых</h3><div id="outputs" class="lamps"></div></div>
  </div>
</section>
<section aria-labelledby="h-pwm">
  <h2 id="h-pwm">ШИМ</h2>
  <div id="pwm" class="lamps"></div>
</section>
<section aria-labelledby="h-events">
  <h2 id="h-events">Журнал</h2>
  <ul id="events" class="list"></ul>
</section>
</main>
<footer>Только просмотр. Управление — в программе на компьютере.</footer>
<script type="application/json" id="now">{{NOW}}</script>
<script src="app.js{{KEY}}"></script>
</body>
</html>
)HTML";

// Portrait layout shows two card columns and four lamp columns; landscape shows four and eight.
// The script sets the ok, bad, on, off, alarm, signal and none classes. An input's or output's own
// lamp colour, set as an inline style, overrides the .dot.on and .dot.off backgrounds.
const std::string_view kWebPageStyle = R"CSS(
:root { color-scheme: light; --fg: #000; --bg: #fff; --line: #000; --dim: #333; }
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; background: var(--bg); color: var(--fg); font: 18px/1.3 system-ui, sans-serif; }
header { position: sticky; top: 0; z-index: 1; display: flex; flex-wrap: wrap; gap: 6px 10px; align-items: center;
  padding: 8px 10px; background: #000; color: #fff; font-weight: 700; font-size: 20px; }
.badge { padding: 2px 8px; border-radius: 6px; border: 2px solid #fff; }
.ok { background: #006400; color: #fff; }
.bad { background: #b00000; color: #fff; }
#stale { background: #ffd700; color: #000; padding: 8px 10px; font-weight: 700; border-bottom: 3px solid #000; }
main { padding: 0 10px 10px; }
h2 { font-size: 20px; margin: 16px 0 8px; border-bottom: 3px solid var(--line); }
h3 { font-size: 18px; margin: 4px 0; }
.cards { display: grid; grid-template-columns: repeat(2, minmax(0, 1fr)); gap: 8px; }
.card { border: 2px solid var(--line); border-radius: 8px; padding: 6px 8px; min-width: 0; }
.card .nick { font-weight: 700; font-size: 18px; }
.card .name { font-size: 15px; color: var(--dim); overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.card .value { font-size: 34px; font-weight: 800; font-variant-numeric: tabular-nums; white-space: nowrap; }
.card .unit { font-size: 18px; font-weight: 700; margin-left: 4px; }
.list { list-style: none; margin: 0; padding: 0; }
.list li { border-bottom: 1px solid var(--line); padding: 6px 0; }
.list li.alarm { border-left: 10px solid #d00000; padding-left: 8px; font-weight: 700; }
.list li.signal { border-left: 10px solid #e0a000; padding-left: 8px; }
.list li.none { color: var(--dim); }
.lamps { display: grid; grid-template-columns: repeat(4, minmax(0, 1fr)); gap: 6px; }
.lamp { display: flex; align-items: center; gap: 4px; border: 1px solid var(--line); border-radius: 6px; padding: 4px; min-width: 0; }
.lamp b { min-width: 2ch; }
.dot { display: inline-block; width: 18px; height: 18px; border-radius: 50%; border: 2px solid #000; background: #c0c0c0; flex: none; }
.dot.on { background: #ff0000; }
.dot.off { background: #00ff00; }
.cols { display: grid; grid-template-columns: 1fr 1fr; gap: 10px; }
.cols .lamps { grid-template-columns: 1fr 1fr; }
.buttons { display: flex; gap: 6px; margin-bottom: 6px; }
button { font: inherit; font-weight: 700; min-height: 44px; padding: 4px 14px; border: 2px solid #000; border-radius: 8px;
  background: #fff; color: #000; }
button[aria-pressed="true"] { background: #000; color: #fff; }
.chips { display: flex; flex-wrap: wrap; gap: 6px; margin-bottom: 6px; }
.chips label { display: flex; align-items: center; gap: 4px; border: 2px solid #000; border-radius: 8px; padding: 4px 8px;
  min-height: 44px; }
.chips input { width: 22px; height: 22px; }
.swatch { display: inline-block; width: 18px; height: 6px; border: 1px solid #000; }
canvas { display: block; width: 100%; height: 220px; border: 2px solid #000; background: #fff; }
.axis { display: flex; justify-content: space-between; font-size: 15px; }
footer { padding: 10px; font-size: 15px; border-top: 2px solid #000; }
@media (orientation: landscape) {
  .cards { grid-template-columns: repeat(4, minmax(0, 1fr)); }
  .lamps { grid-template-columns: repeat(8, minmax(0, 1fr)); }
  canvas { height: 180px; }
}
@media (min-width: 700px) {
  body { font-size: 20px; }
  .card .value { font-size: 40px; }
  canvas { height: 300px; }
}
)CSS";

// The script reads k from the page's own URL and adds it to every request: q for the event stream,
// qa for trend queries. render rebuilds the active-alarm and event lists each time. Cards and
// lamps only get elements added or removed by fill when their count changes, and setText skips
// unchanged text, so the page stays stable between pushes. A one-second timer shows the stale
// banner once no push has arrived for over 5 seconds, and the next render hides it again.
const std::string_view kWebPageScript = R"JS('use strict';
(function () {
  const key = new URLSearchParams(location.search).get('k');
  const q = key ? '?k=' + encodeURIComponent(key) : '';
  const qa = key ? '&k=' + encodeURIComponent(key) : '';
  const $ = (id) => document.getElementById(id);
  let last = null, lastAt = 0, range = 'hour', chosen = null, trendData = null;

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function fill(box, n, make) {
    while (box.children.length < n) box.appendChild(make(box.children.length));
    while (box.children.length > n) box.removeChild(box.lastChild);
  }
  function setText(e, t) { if (e.textContent !== t) e.textContent = t; }
  function lamp(dot, on, colour) {
    dot.className = 'dot' + (on === true ? ' on' : on === false ? ' off' : '');
    dot.style.background = colour || '';
  }

  function render(s) {
    last = s; lastAt = Date.now();
    $('stale').hidden = true;
    const link = $('link');
    setText(link, s.link ? 'Связь есть' : 'Нет связи');
    link.className = 'badge ' + (s.link ? 'ok' : 'bad');
    setText($('clock'), s.time || '--:--:--');
    setText($('regime'), 'Режим ' + (s.regime === null ? '-' : s.regime));
    const run = $('run');
    setText(run, s.run === null ? '-' : s.run ? 'ПУСК' : 'СТОП');
    run.className = 'badge' + (s.run === null ? '' : s.run ? ' bad' : ' ok');
    setText($('regtime'), 'Вр ' + (s.regTime || '-'));

    fill($('fields'), s.fields.length, (k) => {
      const c = el('div', 'card');
      const v = el('div');
      const value = el('span', 'value'); value.id = 'f' + k + '-value';
      const unit = el('span', 'unit'); unit.id = 'f' + k + '-unit';
      v.append(value, unit);
      const nick = el('div', 'nick'); nick.id = 'f' + k + '-nick';
      const name = el('div', 'name'); name.id = 'f' + k + '-name';
      c.append(nick, name, v);
      return c;
    });
    s.fields.forEach((f, k) => {
      setText($('f' + k + '-nick'), f.nick);
      setText($('f' + k + '-name'), f.name);
      setText($('f' + k + '-value'), f.value || '—');
      setText($('f' + k + '-unit'), f.unit);
    });

    const active = $('active');
    active.textContent = '';
    if (s.active.length === 0) active.appendChild(el('li', 'none', 'Нет активных аварий'));
    s.active.forEach((a) => {
      const li = el('li', a.kind === 'Сигнал' ? 'signal' : 'alarm');
      li.textContent = a.kind + ': ' + a.nick + (a.name ? ' (' + a.name + ')' : '') + (a.value ? ' = ' + a.value : '') +
        (a.since ? ', с ' + a.since : '') + ' — ' + a.state;
      active.appendChild(li);
    });

    fill($('alarms'), s.alarms.length, (n) => {
      const d = el('div', 'lamp'); d.id = 'a' + n;
      d.append(el('b'), el('span', 'dot'), el('span', 'dot'));
      return d;
    });
    s.alarms.forEach((a, n) => {
      const d = $('a' + n);
      setText(d.children[0], a.nick);
      lamp(d.children[1], a.alarm); lamp(d.children[2], a.signal);
      d.dataset.alarm = a.alarm; d.dataset.signal = a.signal;
      d.title = a.nick + ': авария ' + (a.alarm ? 'есть' : 'нет') + ', сигнал ' + (a.signal ? 'есть' : 'нет');
    });
    for (const [box, list, prefix] of [[$('inputs'), s.inputs, 'i'], [$('outputs'), s.outputs, 'o']]) {
      fill(box, list.length, (j) => {
        const d = el('div', 'lamp'); d.id = prefix + j;
        d.append(el('span', 'dot'), el('b'), el('span'));
        return d;
      });
      list.forEach((x, j) => {
        const d = $(prefix + j);
        lamp(d.children[0], x.on, x.lamp);
        setText(d.children[1], x.nick); setText(d.children[2], x.state);
        d.dataset.on = x.on;
      });
    }
    fill($('pwm'), s.pwm.length, (r) => {
      const d = el('div', 'lamp'); d.id = 'p' + r;
      d.append(el('b'), el('span'), el('span'));
      return d;
    });
    s.pwm.forEach((p, r) => {
      const d = $('p' + r);
      setText(d.children[0], p.nick); setText(d.children[1], p.value);
      setText(d.children[2], p.auto === null ? '' : p.auto ? 'авт' : 'руч');
    });

    const events = $('events');
    events.textContent = '';
    if (s.events.length === 0) events.appendChild(el('li', 'none', 'Событий нет'));
    s.events.forEach((e) => {
      events.appendChild(el('li', e.what.startsWith('Авария') && !e.what.endsWith('снята') ? 'alarm' : '',
        (e.time ? e.time + ' ' : '') + e.what + ': ' + e.nick + (e.name ? ' (' + e.name + ')' : '') +
        (e.value ? ' = ' + e.value : '') + ', режим ' + e.regime));
    });

    renderGraphChoice(s.graphs);
  }

  function renderGraphChoice(graphs) {
    const box = $('graphs');
    const shown = graphs.filter((g) => g.shown);
    if (chosen === null) chosen = new Set(shown.slice(0, 4).map((g) => g.graph));
    const sig = shown.map((g) => g.graph + g.name + g.colour).join('|');
    if (box.dataset.sig === sig) return;
    box.dataset.sig = sig;
    box.textContent = '';
    shown.forEach((g) => {
      const label = el('label');
      const cb = el('input'); cb.type = 'checkbox'; cb.checked = chosen.has(g.graph);
      cb.addEventListener('change', () => { if (cb.checked) chosen.add(g.graph); else chosen.delete(g.graph); loadTrend(); });
      const sw = el('span', 'swatch'); sw.style.background = g.colour;
      label.append(cb, sw, el('span', '', g.name || g.code));
      box.appendChild(label);
    });
    loadTrend();
  }

  let trendBusy = false;
  function loadTrend() {
    if (trendBusy || chosen === null) return;
    const canvas = $('trend');
    const width = Math.max(16, Math.round(canvas.clientWidth));
    const graphs = Array.from(chosen).join(',');
    trendBusy = true;
    fetch('/api/trend?range=' + range + '&width=' + width + '&graphs=' + graphs + qa, { cache: 'no-store' })
      .then((r) => (r.ok ? r.json() : null))
      .then((t) => { trendData = t; drawTrend(); })
      .catch(() => {})
      .finally(() => { trendBusy = false; });
  }

  function drawTrend() {
    const canvas = $('trend');
    const ratio = window.devicePixelRatio || 1;
    const w = canvas.clientWidth, h = canvas.clientHeight;
    canvas.width = Math.round(w * ratio); canvas.height = Math.round(h * ratio);
    const g = canvas.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, w, h);
    const t = trendData;
    if (!t || t.columns === 0) {
      setText($('trend-from'), ''); setText($('trend-to'), ''); setText($('trend-scale'), 'Нет точек');
      return;
    }
    let lo = Infinity, hi = -Infinity;
    t.graphs.forEach((gr) => {
      gr.low.forEach((v) => { if (v !== null && v < lo) lo = v; });
      gr.high.forEach((v) => { if (v !== null && v > hi) hi = v; });
    });
    if (!isFinite(lo)) { lo = 0; hi = 1; }
    if (hi === lo) { hi += 1; lo -= 1; }
    const pad = 6, y = (v) => pad + (h - 2 * pad) * (hi - v) / (hi - lo);
    g.strokeStyle = '#999'; g.lineWidth = 1;
    for (let i = 0; i <= 4; i++) { const yy = Math.round(pad + (h - 2 * pad) * i / 4) + 0.5; g.beginPath(); g.moveTo(0, yy); g.lineTo(w, yy); g.stroke(); }
    const step = w / t.columns;
    t.graphs.forEach((gr) => {
      g.strokeStyle = gr.colour; g.lineWidth = 2; g.beginPath();
      let open = false;
      for (let c = 0; c < t.columns; c++) {
        const a = gr.low[c], b = gr.high[c];
        if (a === null || b === null) { open = false; continue; }
        const x = (c + 0.5) * step;
        if (open) g.lineTo(x, y(b)); else g.moveTo(x, y(b));
        g.lineTo(x, y(a));
        open = true;
      }
      g.stroke();
    });
    setText($('trend-from'), t.from); setText($('trend-to'), t.to);
    setText($('trend-scale'), lo.toPrecision(4) + ' … ' + hi.toPrecision(4));
  }

  document.querySelectorAll('button[data-range]').forEach((b) => b.addEventListener('click', () => {
    range = b.dataset.range;
    document.querySelectorAll('button[data-range]').forEach((x) => x.setAttribute('aria-pressed', String(x === b)));
    loadTrend();
  }));
  window.addEventListener('resize', () => { drawTrend(); loadTrend(); });
  setInterval(loadTrend, 15000);
  setInterval(() => { if (last && Date.now() - lastAt > 5000) $('stale').hidden = false; }, 1000);

  try { const s = JSON.parse($('now').textContent); if (s) render(s); } catch (e) {}
  const source = new EventSource('/api/events' + q);
  let pushes = 0;
  source.onmessage = (m) => {
    try { render(JSON.parse(m.data)); document.body.dataset.pushes = String(++pushes); } catch (e) {}
  };
})();
)JS";

}  // namespace kolvat
