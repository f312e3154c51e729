// The engines' cases (cases.mjs) in WebKit: see adapters.mjs for how it is driven.
import { webkit } from './adapters.mjs';
import { engineCases } from './cases.mjs';

engineCases(webkit);
