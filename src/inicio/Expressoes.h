#pragma once

// Call first in main, before any regular expression is used: Qt decides once per process.
void PrepararExpressoesRegulares();
