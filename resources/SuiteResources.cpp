#include "SuiteResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static bool RegisterSuiteResources()
{
    Q_INIT_RESOURCE(suite_resources);
    return true;
}

void InitSuiteResources()
{
    static const bool Registered = RegisterSuiteResources();
    (void)Registered;
}
