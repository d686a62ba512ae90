/*
 * Emptying both lists after the deletes lets the destructor's call follow an earlier one
 * harmlessly.
 */
#include "tHitText.h"

#include "core/MemManager.h"

void tHitTextList::DeleteAll()
{
    CMemManager* memory = CMemManager::GetInstance();
    for (std::list<tHitText*>* list : {&Live, &Spare}) {
        for (tHitText* hit : *list)
            memory->DeleteObject(hit);
        list->clear();
    }
}
