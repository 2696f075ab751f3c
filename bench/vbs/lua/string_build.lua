-- The Lua 5.4 counterpart of string_build.vbs (for comparing timings only).
local t = os.clock()
letters = "abcdefghijklmnopqrstuvwxyz"
s = ""
n = 0
for i = 1, 200000 do
    local k = i % 26 + 1
    s = s .. string.sub(letters, k, k)
    if #s > 100 then s = string.sub(s, 51) end
    n = n + (string.find(s, "xyz", 1, true) or 0)
end
print("found", n, #s)
print(math.floor((os.clock() - t) * 1000))
