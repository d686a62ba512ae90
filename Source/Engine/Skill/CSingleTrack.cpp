#include "CSingleTrack.h"

CSingleTrack::~CSingleTrack() = default;
