// The examples menu: the shipped example first, then one short program for
// each family of directives and one for each common slip.  The build puts
// the files' text into the page.
import classify from '../../examples/classify.A';
import ifChain from '../examples/if_chain.A';
import whileLoop from '../examples/while.A';
import repeatUntil from '../examples/repeat_until.A';
import loopBreak from '../examples/loop_break.A';
import blankBeforeCode from '../examples/slip_blank_before_code.A';
import lowerCase from '../examples/slip_lower_case.A';
import unclosedBlock from '../examples/slip_unclosed_block.A';
import unclosedCondition from '../examples/slip_unclosed_condition.A';
import generatedLabel from '../examples/slip_generated_label.A';

export const sample = { name: 'classify', title: 'classify.A, the shipped example', text: classify };

export const examples = [
  sample,
  { name: 'if_chain', title: '.IF .ELSEIF .ELSE .ENDIF', text: ifChain },
  { name: 'while', title: '.WHILE .WEND', text: whileLoop },
  { name: 'repeat_until', title: '.REPEAT .UNTIL', text: repeatUntil },
  { name: 'loop_break', title: '.LOOP .BREAK .CNTNU .LEND', text: loopBreak },
  { name: 'slip_blank_before_code', title: 'Slip: a blank before the condition code', text: blankBeforeCode },
  { name: 'slip_lower_case', title: 'Slip: a keyword in lower case', text: lowerCase },
  { name: 'slip_unclosed_block', title: 'Slip: a block never closed', text: unclosedBlock },
  { name: 'slip_unclosed_condition', title: "Slip: a '<' never closed", text: unclosedCondition },
  { name: 'slip_generated_label', title: 'Slip: a label of the generated form', text: generatedLabel },
];
