// Reads the tasks.json that README.md shows for VS Code and applies its
// problem matchers to a build's output the way VS Code does: each line is
// tried against every matcher, a matcher of several patterns takes that
// many lines in a row, one pattern a line, and what it found is one problem.
// Prints each problem as file|line|column|W or E|the message's first 30
// characters, as the vim check prints quickfix entries.
//   node problem_matcher.js README.md BUILD_OUTPUT
'use strict';
const fs = require('fs');

function tasksShownInReadme(readme) {
  const section = readme.indexOf('**VS Code.**');
  const open = readme.indexOf('```json\n', section);
  const close = readme.indexOf('```\n', open + 8);
  if (section < 0 || open < 0 || close < 0)
    throw new Error('README.md shows no tasks.json after **VS Code.**');
  return JSON.parse(readme.slice(open + 8, close));
}

function problemAt(lines, start, matcher) {
  const patterns = Array.isArray(matcher.pattern) ? matcher.pattern : [matcher.pattern];
  const found = { severity: matcher.severity };
  for (let k = 0; k < patterns.length; ++k) {
    if (start + k >= lines.length)
      return null;
    const match = new RegExp(patterns[k].regexp).exec(lines[start + k]);
    if (!match)
      return null;
    for (const field of ['file', 'line', 'column', 'severity', 'message'])
      if (patterns[k][field] !== undefined)
        found[field] = match[patterns[k][field]];
  }
  return found;
}

const tasks = tasksShownInReadme(fs.readFileSync(process.argv[2], 'utf8'));
const lines = fs.readFileSync(process.argv[3], 'utf8').split('\n');
const shown = [];
for (const task of tasks.tasks) {
  for (let i = 0; i < lines.length; ++i) {
    for (const matcher of task.problemMatcher) {
      const problem = problemAt(lines, i, matcher);
      if (problem)
        shown.push([problem.file, problem.line, problem.column || 0,
                    problem.severity === 'warning' ? 'W' : 'E', problem.message.slice(0, 30)].join('|'));
    }
  }
}
console.log(shown.join('\n'));
