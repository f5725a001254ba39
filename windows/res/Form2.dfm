object Form2: TForm2
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  Caption = 'Архивные данные'
  ClientHeight = 433
  ClientWidth = 801
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object ARC_DATA: TAdvStringGrid
    Left = 8
    Top = 8
    Width = 505
    Height = 385
    ColCount = 7
    RowCount = 2
    FixedRows = 0
    FixedCols = 1
    DefaultRowHeight = 18
    DefaultColWidth = 64
    ScrollBars = ssVertical
    TabOrder = 0
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]
  end
  object MSG73: TButton
    Left = 524
    Top = 8
    Width = 269
    Height = 25
    Caption = '#73 Иформация о состоянии памяти'
    TabOrder = 1
    OnClick = MSG73Click
  end
  object MSG74: TButton
    Left = 524
    Top = 40
    Width = 269
    Height = 25
    Caption = '#74 Получить данные'
    TabOrder = 2
    OnClick = MSG74Click
  end
  object Button1: TButton
    Left = 524
    Top = 72
    Width = 269
    Height = 25
    Caption = '#75 стереть'
    TabOrder = 3
    OnClick = Button1Click
  end
  object EEPROM: TChart
    Left = 524
    Top = 108
    Width = 269
    Height = 285
    Title = 'Внешний EEPROM'
    View3D = False
    AllowZoom = False
    AxisVisible = False
    Legend.Alignment = laBottom
    Legend.Visible = True
    TabOrder = 4
    object Series1: TPieSeries
      MarksStyle = smsPercent
      MarksVisible = True
    end
  end
  object BitBtn1: TBitBtn
    Left = 8
    Top = 400
    Width = 505
    Height = 25
    Caption = 'Очистить таблицу'
    TabOrder = 5
    OnClick = BitBtn1Click
  end
end
