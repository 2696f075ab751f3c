-- The Lua 5.4 counterpart of bubble_sort.vbs (for comparing timings only; indices from 1).
local function SortChecksum(n)
    local a = {}
    local seed = 12345
    for i = 1, n do
        seed = (seed * 1103 + 12345) % 65536
        a[i] = seed
    end
    for i = n, 2, -1 do
        local swapped = false
        for j = 1, i - 1 do
            if a[j] > a[j + 1] then
                local tmp = a[j]
                a[j] = a[j + 1]
                a[j + 1] = tmp
                swapped = true
            end
        end
        if not swapped then break end
    end
    local sum = 0
    for i = 1, n, 100 do sum = sum + a[i] end
    return a[1] .. " " .. a[n] .. " " .. sum
end
local t = os.clock()
local r = SortChecksum(3000)
print("sorted", r)
print(math.floor((os.clock() - t) * 1000))
