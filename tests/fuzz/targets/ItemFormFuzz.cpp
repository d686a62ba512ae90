// Reads the input as an item form. A form the reader takes must stay inside the
// input, and writing what it read must give back the same bytes.

#include "CBinaryWriter.h"
#include "CItemForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy: any read past the form is caught.
    std::vector<unsigned char> input(data, data + size);
    tItemForm form;
    size_t consumed = 0;
    if (!CItemForm::Read(input.data(), input.size(), form, consumed))
        return 0;
    Require(consumed <= size && consumed == CItemForm::GetLength(form));
    Require(form.name.size() <= CItemForm::kMaxNameLength);
    PYX::CBinaryWriter out;
    Require(CItemForm::Write(form, out));
    Require(out.Size() == consumed && std::memcmp(out.GetData().data(), data, consumed) == 0);
    return 0;
}
