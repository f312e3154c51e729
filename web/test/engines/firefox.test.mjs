// The engines' cases (cases.mjs) in Firefox: see adapters.mjs for how it is driven.
import { firefox } from './adapters.mjs';
import { engineCases } from './cases.mjs';

engineCases(firefox);
