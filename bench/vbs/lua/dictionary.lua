-- The Lua 5.4 counterpart of dictionary.vbs (for comparing timings only): a table with text
-- keys and a count kept beside it, as a Lua program would keep one.
local function Fill(d, n)
    local count = 0
    for i = 1, n do
        local k = "k" .. i
        if d[k] ~= nil then error("duplicate key") end
        d[k] = i
        count = count + 1
    end
    local s = 0
    for i = 1, n do
        s = s + d["k" .. i]
        if d["x" .. i] ~= nil then s = s - 1 end
    end
    for i = 2, n, 2 do
        local k = "k" .. i
        if d[k] == nil then error("no key") end
        d[k] = nil
        count = count - 1
    end
    return s, count
end
local t = os.clock()
local d = {}
local r, count = Fill(d, 200000)
print("dictionary", r, count)
print(math.floor((os.clock() - t) * 1000))
