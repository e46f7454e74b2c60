#pragma once

// Registers the embedded themes and icons; safe to call any number of times. A static
// library's resources are only registered when something calls into it.
void InitSuiteResources();
