// The engines' cases (cases.mjs) in Chromium: see adapters.mjs for how it is driven.
import { chromium } from './adapters.mjs';
import { engineCases } from './cases.mjs';

engineCases(chromium);
