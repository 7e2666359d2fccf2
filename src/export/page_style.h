/*
 * Supplies the web page's look as one string of CSS. Colours are named once as custom properties
 * on :root and used through var(), so dark mode and print change them by restating the properties.
 * The classes o, i and b give a chart's shapes and the keys beside them the same colour, and the
 * class names must match those that svg_chart.cc writes.
 */
#pragma once
// The page's style sheet: light and dark colours, a layout that goes from
// one column on a phone to two on a wide screen, and a print form.

namespace vamo {

// The order of the blocks matters: a media query adds no weight to a rule, so of two that match,
// the later wins. Print stands last, otherwise a reader in dark mode would print dark colours. The
// .pair grid gets a second column from 65.5rem (two of 32rem and a gap of 1.5rem); three would
// need 99rem, more than the body's 80rem. The inner min(100%,32rem) keeps a narrow screen from
// scrolling sideways. Sticky header cells need their own background, or the rows would show
// through them.
inline constexpr char kPageStyle[] =
    ":root{color-scheme:light dark;--bg:#fff;--fg:#1d232a;--mute:#56606a;--line:#d5dbe1;"
    "--card:#f1f4f7;--o:#1f6fb2;--i:#c8620e;--b:#2e8b57}"
    "@media (prefers-color-scheme:dark){:root{--bg:#14181c;--fg:#e3e7eb;--mute:#a3adb8;"
    "--line:#3a434c;--card:#1e252b;--o:#62aee8;--i:#f0a050;--b:#62c58f}}"
    "*{box-sizing:border-box}"
    "body{margin:0 auto;max-width:80rem;padding:1rem;background:var(--bg);color:var(--fg);"
    "font:16px/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif}"
    "h1{font-size:1.6rem;margin:.2rem 0}h2{font-size:1.15rem;margin:0 0 .4rem}"
    ".sub,figcaption,.axis-note{color:var(--mute)}"
    ".notes{border-left:4px solid var(--i);padding:.3rem .8rem;background:var(--card)}"
    ".cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(9.5rem,1fr));gap:.6rem;"
    "margin:1rem 0}"
    ".card{background:var(--card);border-radius:.5rem;padding:.5rem .8rem}"
    ".card span{display:block;color:var(--mute);font-size:.85rem}"
    ".card b{display:block;font-size:1.1rem;font-variant-numeric:tabular-nums}"
    ".card small{font-weight:normal;color:var(--mute)}"
    ".pair{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,32rem),1fr));"
    "gap:1.5rem}"
    "section{margin:1.6rem 0}figure{margin:0}"
    "svg.chart{width:100%;height:auto;max-height:26rem;display:block;margin:.3rem 0}"
    "svg .o{fill:var(--o)}svg .i{fill:var(--i)}svg .b{fill:var(--b)}"
    "svg .grid{stroke:var(--line);fill:none;stroke-width:.6}"
    "svg .axis{stroke:var(--mute);fill:none;stroke-width:1}"
    "svg text{fill:var(--mute);font-size:11px}.ya text{text-anchor:end}"
    ".xa text{text-anchor:middle}.bl text{fill:var(--fg);font-size:12px}"
    ".key{display:inline-block;width:.8em;height:.8em;border-radius:2px;"
    "margin:0 .3em 0 .6em;vertical-align:-.05em}"
    ".key.o{background:var(--o)}.key.i{background:var(--i)}.key.b{background:var(--b)}"
    ".wide{overflow-x:auto;margin-top:.4rem}.scroll{overflow-y:auto;max-height:24rem}"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums;min-width:100%;"
    "font-size:.9rem}"
    "caption{text-align:left;color:var(--mute);padding:.2rem 0}"
    "th,td{padding:.15rem .4rem;border-bottom:1px solid var(--line);text-align:right;"
    "white-space:nowrap}th{background:var(--bg);position:sticky;top:0}"
    "th:first-child,td:first-child{text-align:left}"
    "footer{color:var(--mute);font-size:.85rem;margin-top:2rem}"
    "@media (max-width:30rem){body{padding:.6rem}h1{font-size:1.3rem}"
    "th[scope=row]{white-space:normal}}"
    "@media print{:root{--bg:#fff;--fg:#000;--mute:#333;--line:#aaa;--card:#fff;"
    "--o:#1f4e99;--i:#b35900;--b:#2a6f45}body{max-width:none;padding:0;font-size:10pt}"
    ".wide{overflow:visible}"
    ".card{border:1px solid var(--line)}.scroll{max-height:none;overflow:visible}"
    ".long{display:none}section,figure,tr{break-inside:avoid}}";

}  // namespace vamo
