// A table of a database file as the npm package mdb-reader reads it, printed as CSV for the database
// tests: the column names, then the rows. NULL is an empty field and every text is quoted (so an
// empty text is ""); numbers as JavaScript writes them, booleans as Access stores them (-1 and 0), dates "YYYY-MM-DD
// HH:MM:SS", bytes in upper-case hex, an attachment column as its file names joined by "; ".
//   node MdbReaderTable.mjs FILE TABLE...  the tables, each followed by a line holding a form feed
//   node MdbReaderTable.mjs FILE           the names of the tables, one a line
// scripts/setup installs mdb-reader into $RK4T_NPM_DIR (default: rk4t-npm in the user's cache).
import { readFileSync } from "node:fs";
import { homedir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const folder = process.env.RK4T_NPM_DIR ?? join(process.env.XDG_CACHE_HOME || join(homedir(), ".cache"), "rk4t-npm");
let MDBReader;
try {
  ({ default: MDBReader } = await import(pathToFileURL(join(folder, "node_modules/mdb-reader/lib/node/index.js")).href));
} catch (e) {
  console.error(`mdb-reader is not installed in ${folder}; scripts/setup installs it (${e.message})`);
  process.exit(2);
}

const [file, ...names] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file));
if (names.length === 0) {
  process.stdout.write(reader.getTableNames().map((t) => t + "\n").join(""));
  process.exit(0);
}

const two = (n) => String(n).padStart(2, "0");
const quoted = (s) => `"${s.replaceAll('"', '""')}"`;
function field(v) {
  if (v === null || v === undefined) return "";
  if (typeof v === "boolean") return v ? "-1" : "0";
  if (typeof v === "number" || typeof v === "bigint") return String(v);
  if (v instanceof Date)
    return `${String(v.getUTCFullYear()).padStart(4, "0")}-${two(v.getUTCMonth() + 1)}-${two(v.getUTCDate())} ` +
      `${two(v.getUTCHours())}:${two(v.getUTCMinutes())}:${two(v.getUTCSeconds())}`;
  if (Buffer.isBuffer(v)) return v.toString("hex").toUpperCase();
  if (Array.isArray(v)) return quoted(v.map((a) => a.name).join("; "));
  return quoted(String(v));
}
const lines = [];
for (const name of names) {
  const table = reader.getTable(name);
  const columns = table.getColumnNames();
  lines.push(columns.map(quoted).join(","));
  for (const row of table.getData()) lines.push(columns.map((c) => field(row[c])).join(","));
  lines.push("\f");
}
process.stdout.write(lines.join("\n") + "\n");
