#include "CSingleDirect.h"

CSingleDirect::~CSingleDirect() = default;
