/*
 * Create succeeds for whatever path it gets, without opening it.
 */
#include "CXModel.h"

CXModel::CXModel() = default;

CXModel::~CXModel() = default;

bool CXModel::Create(const char*)
{
    return true;
}
