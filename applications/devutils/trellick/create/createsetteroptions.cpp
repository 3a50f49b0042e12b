#include "createsetteroptions.h"

#include "vocabulary.h"

HRESULT PathOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    const HRESULT result = state.Link->SetPath(options[++position]);
    if (SUCCEEDED(result))
        ++state.TargetCount;
    return result;
}

HRESULT IconOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    // Splits "path,index" in place: the word keeps the path.
    WCHAR* location = options[++position];
    const int index = PathParseIconLocationW(location);
    return state.Link->SetIconLocation(location, index);
}

HRESULT ArgumentsOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    return state.Link->SetArguments(options[++position]);
}

HRESULT RelativePathOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    return state.Link->SetRelativePath(options[++position], 0);
}

HRESULT WorkingDirOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    return state.Link->SetWorkingDirectory(options[++position]);
}

HRESULT CommentOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    return state.Link->SetDescription(options[++position]);
}

HRESULT ShowCmdOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    // 0 stands both for zero and for a word that is no number: neither is a show command.
    const unsigned int showCmd = StrToNum(options[++position]);
    if (showCmd == 0)
        return E_INVALIDARG;
    return state.Link->SetShowCmd(static_cast<int>(showCmd));
}

HRESULT DumpOption(CreateState& state, WCHAR**, unsigned int, unsigned int&)
{
    ++state.DumpCount;
    return S_OK;
}

HRESULT ForceCreateOption(CreateState& state, WCHAR**, unsigned int, unsigned int&)
{
    // Lets a link without any target be saved.
    ++state.TargetCount;
    return S_OK;
}
