// figures: what the page's benchmarks share to print their figures.

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return (s[Math.floor((s.length - 1) / 2)] + s[Math.ceil((s.length - 1) / 2)]) / 2;
};

// Rows of cells as a plain-text table: the first column to the left, the others to the right.
export function table(header, rows) {
  const all = [header, ...rows].map((row) => row.map(String));
  const widths = header.map((_, i) => Math.max(...all.map((row) => row[i].length)));
  const line = (row) => row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i])));
  [line(all[0]), widths.map((w) => '-'.repeat(w)), ...all.slice(1).map(line)]
    .forEach((row) => console.log(row.join('  ').trimEnd()));
}
