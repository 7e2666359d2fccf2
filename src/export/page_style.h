#pragma once
// The page's style sheet: light and dark colours, a layout that goes from
// one column on a phone to two on a wide screen, and a print form whose
// first page holds the totals (their two tables side by side, each in half
// the paper's width: a row's name may take two lines there, a figure never,
// and neither pushes the page past the paper's edge).

namespace vamo {

// Grid items and charts may be narrower than what they hold (min-width:0):
// a wide table then scrolls in its own box instead of widening the page.
// Chart text is 12 pixels at any width: the charts do not scale, their
// columns stretch. A chart's box is a container, whose width shows the
// column labels kept for wide charts (class "w").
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
    ".card{background:var(--card);border-radius:.5rem;padding:.5rem .8rem;min-width:0;"
    "overflow-wrap:anywhere}"
    ".card span{display:block;color:var(--mute);font-size:.85rem}"
    ".card b{display:block;font-size:1.1rem;font-variant-numeric:tabular-nums}"
    ".card small{font-weight:normal;color:var(--mute)}"
    ".pair{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,32rem),1fr));"
    "gap:1.5rem}.pair>*{min-width:0}"
    "section{margin:1.6rem 0;min-width:0}figure{margin:0;container-type:inline-size}"
    "figcaption{overflow-wrap:anywhere}"
    "svg.chart{display:block;width:100%;margin:.3rem 0;overflow:hidden}"
    "svg .o{fill:var(--o)}svg .i{fill:var(--i)}svg .b{fill:var(--b)}"
    "svg .grid{stroke:var(--line);stroke-width:1}"
    "svg .axis{stroke:var(--mute);stroke-width:1}"
    "svg text{fill:var(--mute);font-size:12px;font-variant-numeric:tabular-nums}"
    ".ya text{paint-order:stroke;stroke:var(--bg);stroke-width:3px;stroke-linejoin:round}"
    ".xa text{text-anchor:middle}.xa .w{display:none}"
    "@container (min-width:600px){.xa .w{display:inline}}"
    ".bl text{fill:var(--fg)}"
    ".key{display:inline-block;width:.8em;height:.8em;border-radius:2px;"
    "margin:0 .3em 0 .6em;vertical-align:-.05em}"
    ".key.o{background:var(--o)}.key.i{background:var(--i)}.key.b{background:var(--b)}"
    ".wide{overflow-x:auto;margin-top:.4rem;max-width:100%}"
    ".scroll{overflow-y:auto;max-height:24rem}"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums;min-width:100%;"
    "font-size:.9rem}"
    "caption{text-align:left;color:var(--mute);padding:.2rem 0}"
    "th,td{padding:.15rem .4rem;border-bottom:1px solid var(--line);text-align:right;"
    "white-space:nowrap}th{background:var(--bg);position:sticky;top:0}"
    "th:first-child,td:first-child{text-align:left}"
    ".print-note{display:none}"
    "footer{color:var(--mute);font-size:.85rem;margin-top:2rem}"
    "@media (max-width:30rem){body{padding:.6rem}h1{font-size:1.3rem}"
    "th[scope=row]{white-space:normal}}"
    "@media print{:root{--bg:#fff;--fg:#000;--mute:#333;--line:#aaa;--card:#fff;"
    "--o:#1f4e99;--i:#b35900;--b:#2a6f45}body{max-width:none;padding:0;font-size:10pt}"
    "body{line-height:1.3}h1{font-size:16pt}h2{font-size:12pt}section{margin:.8rem 0}"
    ".cards{margin:.5rem 0}#totals .pair{grid-template-columns:minmax(0,1fr) minmax(0,1fr);gap:.8rem}"
    "#totals th[scope=row]{white-space:normal}th,td{padding:0 .3rem}"
    ".wide{overflow:visible}table{font-size:8.5pt}th{position:static}"
    ".card{border:1px solid var(--line);padding:.2rem .5rem}.scroll{max-height:none;overflow:visible}"
    ".long{display:none}.print-note{display:block;color:var(--mute)}"
    ".fig,.card,tr{break-inside:avoid}h2{break-after:avoid}}";

}  // namespace vamo
