#include "CAreaRadius.h"

CAreaRadius::~CAreaRadius() = default;
